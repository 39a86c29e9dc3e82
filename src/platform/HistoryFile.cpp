// SPDX-License-Identifier: Apache-2.0
// Appending to the user's history file (see HistoryFile.h).
#include "platform/HistoryFile.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "core/text/FormattedText.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace lorvane::platform {

namespace {

constexpr const char* kHistoryFileName = "history.jsonl";

std::optional<std::filesystem::path> AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0' || !std::filesystem::path(value).is_absolute())
        return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

HistoryFile::HistoryFile(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<std::filesystem::path> HistoryFile::UserHistoryFile() {
#ifdef _WIN32
    const std::optional<std::filesystem::path> state = AbsoluteVariable("LOCALAPPDATA");
#else
    std::optional<std::filesystem::path> state = AbsoluteVariable("XDG_STATE_HOME");
    if (!state) {
        if (const std::optional<std::filesystem::path> home = AbsoluteVariable("HOME"))
            state = *home / ".local" / "state";
    }
#endif
    if (!state)
        return std::nullopt;
    return *state / "lorvane" / kHistoryFileName;
}

bool HistoryFile::Append(const HistoryEntry& entry) {
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    // One line, written by one call on a file opened for appending: the system puts it at the end
    // whole, whatever another program appends meanwhile.
    const std::string line = HistoryLine(entry) + "\n";
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out.rdbuf()->pubsetbuf(nullptr, 0);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    return static_cast<bool>(out);
}

std::string HistoryFile::UserName() {
    for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
#ifndef _WIN32
    // A service or a su without a login environment: the user database's name of the user.
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
#endif
    return "?";
}

std::string HistoryFile::Now() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    return FormattedText("%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                         static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                         static_cast<int>(time.hours().count()),
                         static_cast<int>(time.minutes().count()),
                         static_cast<int>(time.seconds().count()));
}

}  // namespace lorvane::platform
