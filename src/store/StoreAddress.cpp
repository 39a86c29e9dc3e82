// SPDX-License-Identifier: Apache-2.0
// Reading a store address.
#include "store/StoreAddress.h"

#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "core/form/Messages.h"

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
            error = MessageText(MessageId::StoreUrlBadEscape);
            return std::nullopt;
        }
        parts.push_back(UrlPart{keyword, *value});
    }
    if (password) {
        const std::optional<std::string> value = Unescape(*password);
        if (!value) {
            error = MessageText(MessageId::StoreUrlBadEscape);
            return std::nullopt;
        }
        parts.push_back(UrlPart{"password", *value});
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
            error = MessageText(MessageId::StoreUrlBadParameter);
            return std::nullopt;
        }
        if (*name == "password") {
            parts.push_back(UrlPart{*name, *value});
            continue;
        }
        parts.push_back(UrlPart{*name, *value});
        shownQuery += (shownQuery.empty() ? "?" : "&") + std::string(pair);
    }

    StoreAddress address;
    address.engine = StoreEngine::Postgresql;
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

constexpr std::string_view kHidden = "***";
constexpr std::string_view kPasswordKeyword = "password";

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Where the URL that starts at `at` (at its scheme) ends: at a blank, a quote or the end.
std::size_t UrlEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && !IsSpace(text[at]) && text[at] != '"' && text[at] != '\'')
        ++at;
    return at;
}

// The URL `url` with the password of its user part replaced.
std::string UrlWithoutPassword(std::string_view scheme, std::string_view url) {
    const std::string_view rest = url.substr(scheme.size());
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    const std::size_t at = authority.rfind('@');
    const std::size_t colon = authority.substr(0, at).find(':');
    if (at == std::string_view::npos || colon == std::string_view::npos)
        return std::string(url);
    return std::string(scheme) + std::string(authority.substr(0, colon + 1)) +
           std::string(kHidden) + std::string(rest.substr(at));
}

// Where the value starts when the password keyword starts at `at`: after the keyword, '=' and any
// blanks around it (a connection string allows them).
std::optional<std::size_t> PasswordValueAt(std::string_view text, std::size_t at) {
    if (text.substr(at, kPasswordKeyword.size()) != kPasswordKeyword)
        return std::nullopt;
    at += kPasswordKeyword.size();
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    if (at >= text.size() || text[at] != '=')
        return std::nullopt;
    ++at;
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    return at;
}

// Where the value of a password keyword that starts at `at` ends: a quoted value after its
// closing quote (a backslash escapes the next character), a URL query's at '&' or '#', a
// connection string's plain value at a blank.
std::size_t KeywordValueEnd(std::string_view text, std::size_t at, bool inQuery) {
    if (at < text.size() && text[at] == '\'') {
        for (++at; at < text.size(); ++at) {
            if (text[at] == '\\')
                ++at;
            else if (text[at] == '\'')
                return at + 1;
        }
        return text.size();
    }
    while (at < text.size() && !IsSpace(text[at]) &&
           !(inQuery && (text[at] == '&' || text[at] == '#')))
        ++at;
    return at;
}

}  // namespace

std::string WithoutPasswords(std::string_view message) {
    std::string result;
    std::size_t at = 0;
    while (at < message.size()) {
        bool urlHere = false;
        for (const std::string_view scheme : kPostgresqlSchemes) {
            if (message.substr(at, scheme.size()) != scheme)
                continue;
            const std::size_t end = UrlEnd(message, at);
            // The query's password keyword is taken out by the same walk, below.
            const std::string_view url = message.substr(at, end - at);
            const std::size_t queryAt = url.find('?');
            result += UrlWithoutPassword(scheme, url.substr(0, queryAt));
            at += queryAt == std::string_view::npos ? url.size() : queryAt;
            urlHere = true;
            break;
        }
        if (urlHere)
            continue;
        // A keyword starts the text or follows a blank, a double quote, a query's '?' or '&'.
        const char before = at == 0 ? ' ' : message[at - 1];
        if (const std::optional<std::size_t> valueAt = PasswordValueAt(message, at);
            valueAt && (IsSpace(before) || before == '"' || before == '?' || before == '&')) {
            result += message.substr(at, *valueAt - at);
            result += kHidden;
            at = KeywordValueEnd(message, *valueAt, before == '?' || before == '&');
            continue;
        }
        result.push_back(message[at]);
        ++at;
    }
    return result;
}

std::optional<StoreAddress> ParseStoreAddress(std::string_view text, std::string& error) {
    for (const std::string_view scheme : kPostgresqlSchemes) {
        if (text.substr(0, scheme.size()) == scheme)
            return ParsePostgresqlUrl(scheme, text.substr(scheme.size()), error);
    }
    if (text.empty()) {
        error = MessageText(MessageId::StoreFileNameEmpty);
        return std::nullopt;
    }
    // The file goes to the engine inside double quotes, which a name must not hold.
    if (text.find('"') != std::string_view::npos) {
        error = MessageText(MessageId::StoreFileNameQuote);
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
