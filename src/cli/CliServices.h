// SPDX-License-Identifier: Apache-2.0
// What the window would ask the user, answered from the command line: the save and open file
// dialogs, the install question, and the file-manager window of a new driver folder, which the
// command-line tool does not open but reports.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/commands/FileChooser.h"
#include "core/driver/DriverServices.h"

namespace lorvane::cli {

// Save: the file given on the command line (the default extension added to a name without one);
// an existing file only when replacing is allowed, otherwise the dialog counts as cancelled; "-"
// (standard output) as it stands.
// Open: the file given on the command line.
class CommandLineFileChooser : public FileChooser {
  public:
    CommandLineFileChooser(std::optional<std::filesystem::path> saveFile, bool replaceExisting,
                           std::optional<std::filesystem::path> openFile);

    std::optional<std::filesystem::path> ChooseSaveFile(std::string_view proposedName,
                                                        std::string_view defaultExtension) override;
    std::optional<std::filesystem::path> ChooseOpenFile(std::string_view defaultExtension) override;

    // The file the save dialog answered with; empty until it answered with one.
    const std::optional<std::filesystem::path>& ChosenSaveFile() const { return chosen_; }
    // The save file that was refused because it exists; empty when none was.
    const std::optional<std::filesystem::path>& RefusedExisting() const { return refused_; }

  private:
    std::optional<std::filesystem::path> saveFile_;
    bool replaceExisting_;
    std::optional<std::filesystem::path> openFile_;
    std::optional<std::filesystem::path> chosen_;
    std::optional<std::filesystem::path> refused_;
};

// The install question, answered Yes only when --install was given; restore's question, which the
// command line itself answers Yes.
class CommandLineQuestions : public QuestionAsker {
  public:
    explicit CommandLineQuestions(bool answerYes) : answerYes_(answerYes) {}
    bool AskYesNo(std::string_view caption, std::string_view text) override;
    // lorvane-cli prints what a command found from its result; the message is not shown.
    void Tell(std::string_view, std::string_view) override {}

  private:
    bool answerYes_;
};

// The platform's driver services, except that showing a folder only records it: the command-line
// tool prints the folder instead of opening a file manager.
class CommandLineDriverSystem : public DriverSystem {
  public:
    explicit CommandLineDriverSystem(DriverSystem& platform) : platform_(platform) {}

    LocalTime Now() override { return platform_.Now(); }
    std::filesystem::path ProgramFolder() override { return platform_.ProgramFolder(); }
    void ShowFolder(const std::filesystem::path& folder) override { shownFolder_ = folder; }
    std::optional<std::uint32_t> RunInstaller(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& workingFolder) override;
    std::optional<std::filesystem::path> DriverStoreTool() override {
        return platform_.DriverStoreTool();
    }

    // The folder the generation finished with; empty until one did.
    const std::optional<std::filesystem::path>& ShownFolder() const { return shownFolder_; }
    // Whether the installer was run, and its exit code when it was seen to end with one.
    bool InstallerRun() const { return installerRun_; }
    const std::optional<std::uint32_t>& InstallerExitCode() const { return installerExitCode_; }

  private:
    DriverSystem& platform_;
    std::optional<std::filesystem::path> shownFolder_;
    bool installerRun_ = false;
    std::optional<std::uint32_t> installerExitCode_;
};

}  // namespace lorvane::cli
