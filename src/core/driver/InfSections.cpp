// The section edits of the INF rewriting, over the profile engine.
#include "core/driver/InfSections.h"

#include <utility>

namespace lorvane {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += kLineBreak;
        joined += lines[i];
    }
    return joined;
}

bool AppendToSection(ProfileFile& file, std::string_view section,
                     const std::vector<std::string>& lines) {
    std::vector<std::string> sectionLines = file.ReadSection(section);
    sectionLines.insert(sectionLines.end(), lines.begin(), lines.end());
    return file.WriteSection(section, sectionLines);
}

bool InsertBeforeLastLine(ProfileFile& file, std::string_view section, std::string line) {
    std::vector<std::string> sectionLines = file.ReadSection(section);
    const auto position = sectionLines.empty() ? sectionLines.end() : sectionLines.end() - 1;
    sectionLines.insert(position, std::move(line));
    return file.WriteSection(section, sectionLines);
}

bool AppendToLastLine(ProfileFile& file, std::string_view section, std::string_view text) {
    std::vector<std::string> sectionLines = file.ReadSection(section);
    if (sectionLines.empty())
        return false;
    sectionLines.back() += text;
    return file.WriteSection(section, sectionLines);
}

}  // namespace lorvane
