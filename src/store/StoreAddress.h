// SPDX-License-Identifier: Apache-2.0
// Where a production store is, as --store gives it: a file for the embedded engine (SQLite), or a
// postgresql:// URL for a shared server. The address is turned into the engine's connection string
// here, and into a text that may be shown: a password in the URL never leaves this value except
// in the connection string.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane::store {

enum class StoreEngine { Sqlite, Postgresql };

struct StoreAddress {
    StoreEngine engine = StoreEngine::Sqlite;
    // SQLite: the database file.
    std::filesystem::path file;
    // The connection string the engine's SOCI back end takes. Holds the password, if any.
    std::string connection;
    // The file, or the URL without its password.
    std::string shown;
};

// Parses `text`: postgresql://[user[:password]@][host][:port][/database][?key=value&...] (also
// postgres://), with %-escapes; anything else is a file path. Without a password in the URL the
// server's client library takes it from PGPASSWORD or ~/.pgpass. Empty with `error` set for a URL
// that cannot be read or a path the engine cannot be given.
std::optional<StoreAddress> ParseStoreAddress(std::string_view text, std::string& error);

// An engine's message with every password it may quote taken out and "***" in its place: the
// password of each postgresql:// (or postgres://) URL's user part, and the value of each
// `password=` keyword, in a connection string (quoted or plain) or a URL's query. Found by reading
// those forms, never by looking for the password's text, so that the rest of the message stays
// as it was and a short password is not given away by the places it would have been replaced.
std::string WithoutPasswords(std::string_view message);

}  // namespace lorvane::store
