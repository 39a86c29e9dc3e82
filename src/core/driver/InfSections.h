// SPDX-License-Identifier: Apache-2.0
// The section edits that the INF rewriting is made of, on the INF's text in memory: the file is
// read once, every edit changes the text as a write and a fresh read of the file would, and the
// rewritten text replaces the file once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/profile/ProfileStore.h"
#include "core/profile/ProfileText.h"

namespace lorvane {

// Line ends inside one section line: the profile engine writes them as they stand, so one line can
// carry several lines of the file.
inline constexpr std::string_view kLineBreak = "\r\n";

inline constexpr std::string_view kStringsSection = "Strings";

// The maker's INF files are tens of kilobytes; a larger one than this is not one of them.
inline constexpr std::size_t kInfFileLimit = 64 * 1024 * 1024;
// Room for what the rewriting adds to an INF's text (a few kilobytes of lines, and the CR of each
// LF-ended line of a section it writes back), so that its edits never copy the whole text.
inline constexpr std::size_t kInfEditRoom = 64 * 1024;

// The lines joined by CR LF, none after the last.
std::string JoinLines(const std::vector<std::string>& lines);

// The INF's text; empty when the file is missing, no regular file, too large or cannot be read,
// and for a UTF-16 INF, whose sections the 8-bit profile engine cannot find or write.
std::optional<ProfileText> ReadInf(ProfileStore& store, const std::filesystem::path& file);

// Appends the lines after the section's last line.
void AppendToSection(ProfileText& inf, std::string_view section,
                     const std::vector<std::string>& lines);
// Inserts the line just before the section's last line, so that the former last line stays last.
void InsertBeforeLastLine(ProfileText& inf, std::string_view section, std::string line);
// Appends the text to the section's last line; false when the section has no line.
bool AppendToLastLine(ProfileText& inf, std::string_view section, std::string_view text);

}  // namespace lorvane
