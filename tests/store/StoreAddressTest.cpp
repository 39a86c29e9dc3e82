// SPDX-License-Identifier: Apache-2.0
// Reading --store: files and postgresql:// URLs, the connection string each engine gets and the
// address that may be shown, which never holds the password.
#include <gtest/gtest.h>

#include "store/StoreAddress.h"

namespace lorvane::store {
namespace {

TEST(ParseStoreAddress, TurnsUrlsIntoQuotedKeywordsAndShowsThemWithoutPassword) {
    struct Case {
        std::string text;
        StoreEngine engine;
        std::string connection;
        std::string shown;
        std::string password;  // none to be found in `shown`
    };
    const Case cases[] = {
        {"/srv/line 3/production.db", StoreEngine::Sqlite, "db=\"/srv/line 3/production.db\"",
         "/srv/line 3/production.db", ""},
        {"postgresql://lorvane:s3cr%27t@db.example:5433/line3", StoreEngine::Postgresql,
         "host='db.example' port='5433' user='lorvane' dbname='line3' password='s3cr\\'t'",
         "postgresql://lorvane@db.example:5433/line3", "s3cr't"},
        {"postgres://127.0.0.1/jobs?sslmode=require&password=x%20y", StoreEngine::Postgresql,
         "host='127.0.0.1' dbname='jobs' sslmode='require' password='x y'",
         "postgres://127.0.0.1/jobs?sslmode=require", "x y"},
        // No password: PGPASSWORD or ~/.pgpass supply it.
        {"postgresql://ops@[::1]:6000/db", StoreEngine::Postgresql,
         "host='::1' port='6000' user='ops' dbname='db'", "postgresql://ops@[::1]:6000/db", ""},
        // A value cannot add a keyword of its own.
        {"postgresql://h/db%27%20host=%27evil", StoreEngine::Postgresql,
         "host='h' dbname='db\\' host=\\'evil'", "postgresql://h/db%27%20host=%27evil", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto address = ParseStoreAddress(c.text, error);
        ASSERT_TRUE(address) << c.text << ": " << error;
        EXPECT_EQ(address->engine, c.engine);
        EXPECT_EQ(address->connection, c.connection);
        EXPECT_EQ(address->shown, c.shown);
        if (!c.password.empty()) {
            EXPECT_EQ(address->shown.find(c.password), std::string::npos);
        }
    }
}

TEST(ParseStoreAddress, RefusesWhatTheEngineCannotBeGiven) {
    for (const std::string text : {"", "a\"b.db", "postgresql://h/db%2",
                                   "postgresql://h/db?sslmode", "postgresql://h/?a b=c"}) {
        std::string error;
        EXPECT_FALSE(ParseStoreAddress(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(WithoutPasswords, TakesOutEachPasswordByItsPlaceAndLeavesTheRestAsItWas) {
    struct MessageCase {
        std::string message;
        std::string shown;
    };
    const MessageCase cases[] = {
        // The password "p" is also in "port", "postgresql" and "please".
        {"invalid port number: \"99999\"", "invalid port number: \"99999\""},
        {"cannot reach postgresql://u:p@h:99999/db, please retry",
         "cannot reach postgresql://u:***@h:99999/db, please retry"},
        // "db" is the password and the database.
        {"postgres://db:db@db/db?sslmode=require&password=db&application_name=db",
         "postgres://db:***@db/db?sslmode=require&password=***&application_name=db"},
        // An '@' inside the password: the last one ends the user part, as the parser reads it.
        {"'postgresql://ops:a@b@host/jobs'", "'postgresql://ops:***@host/jobs'"},
        {"postgresql://ops@host/jobs", "postgresql://ops@host/jobs"},
        {"host='h' password='it\\'s host' dbname='h'", "host='h' password=*** dbname='h'"},
        {"password = hunter2 host=hunter2", "password = *** host=hunter2"},
        {"\"password=x\" failed", "\"password=*** failed"},
        // Not a keyword: inside a word, or without '='.
        {"wrong_password=x; password check failed", "wrong_password=x; password check failed"},
    };
    for (const MessageCase& c : cases)
        EXPECT_EQ(WithoutPasswords(c.message), c.shown) << c.message;
}

}  // namespace
}  // namespace lorvane::store
