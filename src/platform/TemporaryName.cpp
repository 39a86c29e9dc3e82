// SPDX-License-Identifier: Apache-2.0
// Making and reading temporary file names (see TemporaryName.h).
#include "platform/TemporaryName.h"

#include <charconv>
#include <optional>
#include <random>
#include <system_error>

namespace lorvane::platform {
namespace {

// Builds temporary names and takes them apart again, so that leftovers of ended processes can be
// found and removed. Building and parsing must agree on the layout: a change to one without the
// other leaves old files unrecognized. The cleanup functions list a folder, parse each entry's
// name and ask the caller's processRuns about the process id in it; a name that does not parse is
// left alone.
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kRandomDigits = 8;

std::string RandomDigits() {
    // One generator a thread: the station's units write files at the same time.
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string digits;
    for (std::size_t i = 0; i < kRandomDigits; ++i)
        digits += "0123456789abcdef"[digit(generator)];
    return digits;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

struct TemporaryNameParts {
    std::string_view target;    // the name it was made for
    std::uint64_t process = 0;  // the process that made it
};

// The parts of a name made by TemporaryName; none for any other name.
std::optional<TemporaryNameParts> ParseTemporaryName(std::string_view name) {
    // The size test also refuses a bare ".tmp", whose leading dot belongs to the suffix; cutting
    // both from it would remove more characters than it has.
    if (name.size() <= kTemporarySuffix.size() || name.front() != '.' ||
        !name.ends_with(kTemporarySuffix))
        return std::nullopt;
    name.remove_prefix(1);
    name.remove_suffix(kTemporarySuffix.size());
    if (name.size() < kRandomDigits + 1)
        return std::nullopt;
    const std::string_view random = name.substr(name.size() - kRandomDigits);
    for (const char c : random) {
        if (!IsHexDigit(c))
            return std::nullopt;
    }
    name.remove_suffix(kRandomDigits);
    if (!name.ends_with('-'))
        return std::nullopt;
    name.remove_suffix(1);
    // The last dot is taken because the target may hold dots itself: "a.cfg.1234" splits into
    // "a.cfg" and 1234. A dot at position 0 would mean an empty target.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    const std::string_view digits = name.substr(dot + 1);
    std::uint64_t process = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), process);
    // Parsing stops at the first character that is not a digit, so "12x" is caught by the end
    // check; a number too large for 64 bits sets the error. Process 0 is refused too.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        process == 0)
        return std::nullopt;
    // The target is a view into the caller's name and lives no longer than that.
    return TemporaryNameParts{name.substr(0, dot), process};
}

// Whether `name` is a temporary name, for whatever target, made by a process that no longer runs.
bool IsStaleTemporary(std::string_view name,
                      const std::function<bool(std::uint64_t process)>& processRuns) {
    const std::optional<TemporaryNameParts> parts = ParseTemporaryName(name);
    return parts && !processRuns(parts->process);
}

}  // namespace

std::string TemporaryName(std::string_view target, std::uint64_t process) {
    std::string name(".");
    name.append(target).append(".").append(std::to_string(process)).append("-");
    name.append(RandomDigits()).append(kTemporarySuffix);
    return name;
}

bool IsStaleTemporaryOf(std::string_view name, std::string_view target,
                        const std::function<bool(std::uint64_t process)>& processRuns) {
    const std::optional<TemporaryNameParts> parts = ParseTemporaryName(name);
    // Only the outermost process id is asked about, since that process made this very file.
    if (!parts || processRuns(parts->process))
        return false;
    // Peels one temporary layer a turn: "..a.cfg.12-00000001.tmp.34-00000002.tmp" gives
    // ".a.cfg.12-00000001.tmp", then "a.cfg". Comparing before parsing lets a target that looks
    // like a temporary name match. Each layer is shorter, so the loop ends.
    for (std::string_view made = parts->target;;) {
        if (made == target)
            return true;
        const std::optional<TemporaryNameParts> outer = ParseTemporaryName(made);
        if (!outer)
            return false;
        made = outer->target;
    }
}

void RemoveStaleTemporaries(const std::filesystem::path& target,
                            const std::function<bool(std::uint64_t process)>& processRuns) {
    const std::string targetName = target.filename().string();
    std::error_code error;
    // A folder that cannot be opened yields no entries, so nothing is removed.
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(FolderOf(target), error)) {
        std::error_code ignored;
        // The status is the entry's own, not that of what a link points to, so a link to a folder
        // is removed as a link.
        if (entry.symlink_status(ignored).type() != std::filesystem::file_type::directory &&
            IsStaleTemporaryOf(entry.path().filename().string(), targetName, processRuns))
            std::filesystem::remove(entry.path(), ignored);
    }
}

void RemoveStaleWorkFolders(const std::filesystem::path& folder,
                            const std::function<bool(std::uint64_t process)>& processRuns,
                            const std::function<bool(const std::filesystem::path&)>& mayRemove) {
    std::error_code error;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        // The name is tested first, so mayRemove is asked only about stale temporaries, just
        // before the whole tree goes.
        if (IsStaleTemporary(entry.path().filename().string(), processRuns) &&
            mayRemove(entry.path()))
            std::filesystem::remove_all(entry.path(), ignored);
    }
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    // A bare name has an empty parent path, which could not be listed as a folder.
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

}  // namespace lorvane::platform
