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
    // The password the URL gave; empty when the client library finds it (PGPASSWORD, ~/.pgpass).
    // Kept only to keep it out of error messages.
    std::string password;
};

// Parses `text`: postgresql://[user[:password]@][host][:port][/database][?key=value&...] (also
// postgres://), with %-escapes; anything else is a file path. Without a password in the URL the
// server's client library takes it from PGPASSWORD or ~/.pgpass. Empty with `error` set for a URL
// that cannot be read or a path the engine cannot be given.
std::optional<StoreAddress> ParseStoreAddress(std::string_view text, std::string& error);

}  // namespace lorvane::store
