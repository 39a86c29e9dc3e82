// SPDX-License-Identifier: Apache-2.0
// The driver generation's test fixture: a bench with the tree, the in-memory form, a recording
// platform and question, a profile store that can fail on purpose, and a temporary program folder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/driver/DriverGenerator.h"
#include "core/family/ChipFamily.h"
#include "core/form/InMemoryForm.h"
#include "support/FaultyStore.h"
#include "support/TempFolder.h"
#include "support/TestBench.h"

namespace lorvane::testing {

inline const std::filesystem::path kPackageRoot = LORVANE_DRIVER_PACKAGES;
inline const std::filesystem::path kExpectedInfs =
    std::filesystem::path(LORVANE_TEST_DATA) / "driver";

class RecordingDriverSystem : public DriverSystem {
  public:
    struct InstallerStart {
        std::filesystem::path program;
        std::vector<std::string> arguments;
        std::filesystem::path workingFolder;
    };

    LocalTime now{2021, 10, 29, 9, 5, 7};
    std::filesystem::path programFolder;
    std::vector<std::filesystem::path> shownFolders;
    std::vector<InstallerStart> installerStarts;
    // What the installer's runs end with, one after the other: an exit code, or none (not started
    // or no exit code); the last one again for further runs.
    std::vector<std::optional<std::uint32_t>> installerExitCodes{0};
    // The system's driver-store tool; none, as on Linux, unless a test gives one.
    std::optional<std::filesystem::path> driverStoreTool;

    LocalTime Now() override { return now; }
    std::filesystem::path ProgramFolder() override { return programFolder; }
    void ShowFolder(const std::filesystem::path& folder) override {
        shownFolders.push_back(folder);
    }
    std::optional<std::uint32_t> RunInstaller(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& workingFolder) override {
        installerStarts.push_back({program, arguments, workingFolder});
        const std::size_t run = std::min(installerStarts.size(), installerExitCodes.size()) - 1;
        return installerExitCodes[run];
    }
    std::optional<std::filesystem::path> DriverStoreTool() override { return driverStoreTool; }
};

class RecordingQuestions : public QuestionAsker {
  public:
    struct Question {
        std::string caption;
        std::string text;
    };

    bool answer = false;
    std::vector<Question> asked;

    std::vector<Question> told;

    bool AskYesNo(std::string_view caption, std::string_view text) override {
        asked.push_back({std::string(caption), std::string(text)});
        return answer;
    }
    void Tell(std::string_view caption, std::string_view text) override {
        told.push_back({std::string(caption), std::string(text)});
    }
};

// A copy of the maker's packages (the bench's stand-ins) that a test may change.
struct CopiedPackages {
    CopiedPackages() {
        std::filesystem::copy(kPackageRoot, folder.Path(),
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::path operator/(std::string_view name) const { return folder / name; }
    const std::filesystem::path& Path() const { return folder.Path(); }

    TempFolder folder;
};

// A program folder with spaces and "&" in its path, as a real installation may have.
struct DriverFixture {
    explicit DriverFixture(std::filesystem::path packageRoot = kPackageRoot)
        : driver(form, bench.tree, system, questions, std::move(packageRoot), store) {
        system.programFolder = temp / "Program Files & Tools";
        std::filesystem::create_directories(system.programFolder);
        form.SetText(ControlIds::kVidEdit, "12ab");
        form.SetText(ControlIds::kPidEdit, "ABCD");
    }

    // One device with the chip, selected as the rebuild leaves it.
    void SelectChip(std::uint8_t chipType, const std::string& chipName,
                    std::uint32_t configSupported = 1) {
        bench.AddDevice(MakeChipProperty(chipType, chipName, "1.0", configSupported),
                        chipType == kOctalChipType ? 8 : 1);
        bench.tree.RefreshDeviceTree();
    }

    std::vector<std::filesystem::path> ProgramFolderEntries() const {
        std::vector<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::directory_iterator(system.programFolder))
            entries.push_back(entry.path());
        return entries;
    }

    std::string StatusLine() const { return form.Text(ControlIds::kStatusLine); }

    TempFolder temp;
    InMemoryForm form;
    TestBench bench;
    RecordingDriverSystem system;
    RecordingQuestions questions;
    FaultyStore store;
    DriverGenerator driver;
};

}  // namespace lorvane::testing
