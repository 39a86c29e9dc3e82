// The section edits that the INF rewriting is made of. Each reads the section afresh from the file,
// changes its line list and writes it back; false when the write fails.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/profile/ProfileFile.h"

namespace lorvane {

// Line ends inside one section line: the profile engine writes them as they stand, so one line can
// carry several lines of the file.
inline constexpr std::string_view kLineBreak = "\r\n";

inline constexpr std::string_view kStringsSection = "Strings";

// The maker's INF files are tens of kilobytes; a larger one than this is not one of them.
inline constexpr std::size_t kInfFileLimit = 64 * 1024 * 1024;

// The lines joined by CR LF, none after the last.
std::string JoinLines(const std::vector<std::string>& lines);

// Appends the lines after the section's last line.
bool AppendToSection(ProfileFile& file, std::string_view section,
                     const std::vector<std::string>& lines);
// Inserts the line just before the section's last line, so that the former last line stays last.
bool InsertBeforeLastLine(ProfileFile& file, std::string_view section, std::string line);
// Appends the text to the section's last line; false also when the section has no line.
bool AppendToLastLine(ProfileFile& file, std::string_view section, std::string_view text);

}  // namespace lorvane
