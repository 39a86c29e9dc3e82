// SPDX-License-Identifier: Apache-2.0
// Reading a store address.
#include "store/StoreAddress.h"

#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace lorvane::store {

namespace {

constexpr std::array<std::string_view, 2> kPostgresqlSchemes{"postgresql://", "postgres://"};

// The URL's parts as the client library's keywords take them.
struct UrlPart {
    std::string keyword;
    std::string value;
};

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// %XX escapes decoded; empty for a broken escape.
std::optional<std::string> Unescape(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result.push_back(text[i]);
            continue;
        }
        const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        result.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return result;
}

// A keyword value in single quotes, with backslash before a quote or backslash: the client
// library's rule, so no value can add a keyword of its own.
std::string Quoted(std::string_view value) {
    std::string quoted = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    quoted.push_back('\'');
    return quoted;
}

bool IsKeyword(std::string_view name) {
    if (name.empty())
        return false;
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

std::optional<StoreAddress> ParsePostgresqlUrl(std::string_view scheme, std::string_view rest,
                                               std::string& error) {
    std::vector<UrlPart> parts;
    std::string passwordGiven;
    std::string_view query;
    if (const std::size_t mark = rest.find('?'); mark != std::string_view::npos) {
        query = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }
    std::string_view authority = rest;
    std::string_view database;
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        authority = rest.substr(0, slash);
        database = rest.substr(slash + 1);
    }
    std::string_view user;
    std::optional<std::string_view> password;
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        user = authority.substr(0, at);
        authority = authority.substr(at + 1);
        if (const std::size_t colon = user.find(':'); colon != std::string_view::npos) {
            password = user.substr(colon + 1);
            user = user.substr(0, colon);
        }
    }
    std::string_view host = authority;
    std::string_view port;
    // A bracketed IPv6 host keeps its colons.
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);

    const std::pair<const char*, std::string_view> fields[] = {
        {"host", host}, {"port", port}, {"user", user}, {"dbname", database}};
    for (const auto& [keyword, text] : fields) {
        if (text.empty())
            continue;
        const std::optional<std::string> value = Unescape(text);
        if (!value) {
            error = "the store URL has a broken %-escape";
            return std::nullopt;
        }
        parts.push_back(UrlPart{keyword, *value});
    }
    if (password) {
        const std::optional<std::string> value = Unescape(*password);
        if (!value) {
            error = "the store URL has a broken %-escape";
            return std::nullopt;
        }
        parts.push_back(UrlPart{"password", *value});
        passwordGiven = *value;
    }
    std::string shownQuery;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        const std::optional<std::string> name = Unescape(pair.substr(0, equals));
        const std::optional<std::string> value = Unescape(
            equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!name || !value || !IsKeyword(*name) || equals == std::string_view::npos) {
            error = "the store URL has a parameter that is not name=value";
            return std::nullopt;
        }
        if (*name == "password") {
            parts.push_back(UrlPart{*name, *value});
            passwordGiven = *value;
            continue;
        }
        parts.push_back(UrlPart{*name, *value});
        shownQuery += (shownQuery.empty() ? "?" : "&") + std::string(pair);
    }

    StoreAddress address;
    address.engine = StoreEngine::Postgresql;
    address.password = passwordGiven;
    for (const UrlPart& part : parts) {
        if (!address.connection.empty())
            address.connection.push_back(' ');
        address.connection += part.keyword + "=" + Quoted(part.value);
    }
    address.shown = std::string(scheme);
    if (!user.empty())
        address.shown += std::string(user) + "@";
    address.shown += std::string(authority);
    if (!database.empty())
        address.shown += "/" + std::string(database);
    address.shown += shownQuery;
    return address;
}

}  // namespace

std::optional<StoreAddress> ParseStoreAddress(std::string_view text, std::string& error) {
    for (const std::string_view scheme : kPostgresqlSchemes) {
        if (text.substr(0, scheme.size()) == scheme)
            return ParsePostgresqlUrl(scheme, text.substr(scheme.size()), error);
    }
    if (text.empty()) {
        error = "the store file name is empty";
        return std::nullopt;
    }
    // The file goes to the engine inside double quotes, which a name must not hold.
    if (text.find('"') != std::string_view::npos) {
        error = "the store file name holds a double quote";
        return std::nullopt;
    }
    StoreAddress address;
    address.engine = StoreEngine::Sqlite;
    address.file = std::filesystem::path(text);
    address.connection = "db=\"" + std::string(text) + "\"";
    address.shown = std::string(text);
    return address;
}

}  // namespace lorvane::store
