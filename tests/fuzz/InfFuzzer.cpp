// SPDX-License-Identifier: Apache-2.0
// The INF rewriting on arbitrary INF files, chip names and VID/PID texts, single- and multi-port:
// no input makes a section appear that neither the file had nor the rewriting itself adds (a chip
// name or ID text that would inject one is refused).
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "FuzzInput.h"
#include "MemoryStore.h"
#include "core/driver/DriverGenerator.h"
#include "core/family/ChipFamily.h"
#include "core/family/DriverPackages.h"
#include "core/form/InMemoryForm.h"
#include "support/TempFolder.h"
#include "support/TestBench.h"

namespace {

using namespace lorvane;
namespace fs = std::filesystem;

// The chip types with a driver package: QX72, QX75 and the octal chip.
constexpr std::uint8_t kChipTypes[] = {0x20, 0x40, kOctalChipType};

// Nothing in this harness touches the disk: the package root and the program folder do not exist
// (the package copy fails, unreported) and the INF files live in the memory store.
class NoDriverSystem : public DriverSystem {
  public:
    LocalTime Now() override { return {2021, 10, 29, 9, 5, 7}; }
    fs::path ProgramFolder() override { return "/nonexistent/lorvane-fuzz"; }
    void ShowFolder(const fs::path&) override {}
    void StartInstaller(const fs::path&, std::string_view, const fs::path&) override {}
};

class NoQuestions : public QuestionAsker {
  public:
    bool AskYesNo(std::string_view, std::string_view) override { return false; }
};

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

struct Rig {
    InMemoryForm form;
    testing::TestBench bench;
    NoDriverSystem system;
    NoQuestions questions;
    fuzz::MemoryStore store;
    DriverGenerator driver{form, bench.tree, system, questions, "/nonexistent/ZOQDRV", store};
};

// The files the rewriting works on for the chip type, in the folder the copy named.
std::vector<fs::path> InfFiles(const DriverGenerator& driver, const ChipFamily& family) {
    const fs::path folder(driver.DriverFolder());
    if (family.package.infRewrite == InfRewrite::MultiPort)
        return {folder / kBusInfFile, folder / kPortInfFile};
    return {folder / family.package.singlePortInf};
}

// Runs the rewriting for the chip type over the given INF texts; the texts afterwards.
std::vector<std::string> Rewrite(std::uint8_t chipType, const std::vector<std::string>& infs,
                                 const std::string& chipName, const std::string& vid,
                                 const std::string& pid) {
    Rig rig;
    rig.form.SetText(ControlIds::kVidEdit, vid);
    rig.form.SetText(ControlIds::kPidEdit, pid);
    const ChipFamily& family = FamilyOf(chipType);
    rig.driver.CopyDriverPackage(chipType);
    const std::vector<fs::path> files = InfFiles(rig.driver, family);
    for (std::size_t i = 0; i < files.size(); ++i)
        rig.store.files[files[i]] = infs[i];
    if (family.package.infRewrite == InfRewrite::MultiPort)
        rig.driver.RewriteMultiPortInf();
    else
        rig.driver.RewriteSinglePortInf(chipType, chipName);
    std::vector<std::string> after;
    for (const fs::path& file : files)
        after.push_back(rig.store.files[file]);
    return after;
}

// The sections the rewriting may write, for each of the chip type's INF files: every section of
// the maker's package (the bench's stand-in) after the rewriting with plain texts. (A section it
// writes unchanged cannot be told from one it leaves alone.)
std::vector<std::set<std::string>> RewritingSections(std::uint8_t chipType) {
    Rig rig;
    rig.driver.CopyDriverPackage(chipType);
    const ChipFamily& family = FamilyOf(chipType);
    const fs::path package = fs::path(LORVANE_DRIVER_PACKAGES) / family.package.sourceFolder;
    std::vector<std::string> before;
    for (const fs::path& file : InfFiles(rig.driver, family))
        before.push_back(ReadBytes(package / file.filename()));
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
