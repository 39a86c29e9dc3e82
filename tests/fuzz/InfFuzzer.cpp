// SPDX-License-Identifier: Apache-2.0
// The INF rewriting on arbitrary INF files, chip names and VID/PID texts, single- and multi-port:
// no input makes a section appear that neither the file had nor the rewriting itself adds (a chip
// name or ID text that would inject one is refused).
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "FuzzInput.h"
#include "core/driver/InfRewriting.h"
#include "core/family/ChipFamily.h"
#include "core/family/DriverPackages.h"
#include "support/TempFolder.h"

namespace {

using namespace lorvane;
namespace fs = std::filesystem;

// The chip types with a driver package: QX72, QX75 and the octal chip.
constexpr std::uint8_t kChipTypes[] = {0x20, 0x40, kOctalChipType};

// The section names of an INF text, compared without regard to ASCII case: a line whose first
// non-blank character is '[' and that holds a ']' names the section between them, blanks trimmed.
std::set<std::string> SectionNames(std::string_view text) {
    std::set<std::string> names;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] == '[') {
            const std::size_t close = line.find(']', first);
            if (close != std::string_view::npos) {
                std::string_view name = line.substr(first + 1, close - first - 1);
                const std::size_t from = name.find_first_not_of(" \t");
                const std::size_t to = name.find_last_not_of(" \t");
                std::string lower(from == std::string_view::npos
                                      ? std::string_view()
                                      : name.substr(from, to - from + 1));
                for (char& c : lower)
                    c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
                names.insert(lower);
            }
        }
        begin = end + 1;
    }
    return names;
}

// The INF files the rewriting works on for the chip type, in the package's folder.
std::vector<std::string_view> InfFiles(const ChipFamily& family) {
    if (family.package.infRewrite == InfRewrite::MultiPort)
        return {kBusInfFile, kPortInfFile};
    return {family.package.singlePortInf};
}

// Runs the rewriting for the chip type over the given INF texts, in memory; the texts afterwards
// (a refused rewriting leaves the text it was given).
std::vector<std::string> Rewrite(std::uint8_t chipType, const std::vector<std::string>& infs,
                                 const std::string& chipName, const std::string& vid,
                                 const std::string& pid) {
    const IdTexts ids{vid.substr(0, kIdTextCharacters), pid.substr(0, kIdTextCharacters)};
    std::vector<std::string> after;
    for (std::size_t i = 0; i < InfFiles(FamilyOf(chipType)).size(); ++i) {
        ProfileText inf(infs[i]);
        bool rewritten = false;
        if (chipType != kOctalChipType)
            rewritten = RewriteSinglePortInfText(inf, chipType, chipName, ids);
        else if (i == 0)
            rewritten = RewriteBusInfText(inf, ids);
        else
            rewritten = RewritePortInfText(inf, ids);
        after.push_back(rewritten ? inf.Content() : infs[i]);
    }
    return after;
}

// The sections the rewriting may write, for each of the chip type's INF files: every section of
// the maker's package (the bench's stand-in) after the rewriting with plain texts. (A section it
// writes unchanged cannot be told from one it leaves alone.)
std::vector<std::set<std::string>> RewritingSections(std::uint8_t chipType) {
    const ChipFamily& family = FamilyOf(chipType);
    const fs::path package = fs::path(LORVANE_DRIVER_PACKAGES) / family.package.sourceFolder;
    std::vector<std::string> before;
    for (std::string_view file : InfFiles(family))
        before.push_back(ReadBytes(package / file));
    const std::vector<std::string> after = Rewrite(chipType, before, "QX75", "12ab", "ABCD");
    std::vector<std::set<std::string>> sections;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The reference rewriting must have run.
        fuzz::Require(after[i] != before[i]);
        sections.push_back(SectionNames(after[i]));
    }
    return sections;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzInput input(data, size);
    const std::string selector = input.Text(1, "");
    const std::uint8_t chipType =
        kChipTypes[selector.empty() ? 1 : static_cast<unsigned char>(selector[0]) % 3];
    const std::string chipName = input.Text(2, "QX75");
    const std::string vid = input.Text(3, "12ab");
    const std::string pid = input.Text(4, "ABCD");
    const std::vector<std::string> infs{std::string(input.Content()), input.Text(5, "")};

    static const std::map<std::uint8_t, std::vector<std::set<std::string>>> rewriting = [] {
        std::map<std::uint8_t, std::vector<std::set<std::string>>> byType;
        for (const std::uint8_t type : kChipTypes)
            byType[type] = RewritingSections(type);
        return byType;
    }();
    const std::vector<std::string> after = Rewrite(chipType, infs, chipName, vid, pid);
    for (std::size_t i = 0; i < after.size(); ++i) {
        std::set<std::string> allowed = SectionNames(infs[i]);
        allowed.insert(rewriting.at(chipType)[i].begin(), rewriting.at(chipType)[i].end());
        for (const std::string& name : SectionNames(after[i]))
            fuzz::Require(allowed.contains(name));
    }
    return 0;
}
