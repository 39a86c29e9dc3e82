// SPDX-License-Identifier: Apache-2.0
// The section edits of the INF rewriting, on the INF's text in memory.
#include "core/driver/InfSections.h"

#include <utility>

namespace lorvane {

// Reads an INF into memory and edits it by section. Each edit takes the section's lines as a list,
// changes the list and sets the whole section again, so later edits work on the result of earlier
// ones.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += kLineBreak;
        joined += lines[i];
    }
    return joined;
}

std::optional<ProfileText> ReadInf(ProfileStore& store, const std::filesystem::path& file) {
    FileReadResult content = store.ReadFile(file, kInfFileLimit, kInfEditRoom);
    if (!content.Read() || IsUtf16(content.bytes))
        return std::nullopt;
    return ProfileText(std::move(content.bytes));
}

void AppendToSection(ProfileText& inf, std::string_view section,
                     const std::vector<std::string>& lines) {
    std::vector<std::string> sectionLines = inf.SectionLines(section);
    sectionLines.insert(sectionLines.end(), lines.begin(), lines.end());
    inf.SetSectionLines(section, sectionLines);
}

void InsertBeforeLastLine(ProfileText& inf, std::string_view section, std::string line) {
    std::vector<std::string> sectionLines = inf.SectionLines(section);
    // In an empty section the new line becomes the only one; otherwise A, B with X inserted gives
    // A, X, B.
    const auto position = sectionLines.empty() ? sectionLines.end() : sectionLines.end() - 1;
    sectionLines.insert(position, std::move(line));
    inf.SetSectionLines(section, sectionLines);
}

bool AppendToLastLine(ProfileText& inf, std::string_view section, std::string_view text) {
    std::vector<std::string> sectionLines = inf.SectionLines(section);
    // Leaves before anything is set, so the text is unchanged on false.
    if (sectionLines.empty())
        return false;
    // The text may hold line breaks: the bus rewriting passes a section header this way, to place
    // it right after this line.
    sectionLines.back() += text;
    inf.SetSectionLines(section, sectionLines);
    return true;
}

}  // namespace lorvane
