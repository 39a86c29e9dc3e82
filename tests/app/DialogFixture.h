// SPDX-License-Identifier: Apache-2.0
// The main dialog on a simulated bench in a temporary folder, with the file dialogs, the question
// and the desktop services answered or recorded by the test.
#pragma once

#include <QAction>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/LorvaneDlg.h"
#include "support/FakeServices.h"

namespace lorvane::testing {

class AnsweredFileChooser : public FileChooser {
  public:
    std::optional<std::filesystem::path> saveAnswer;
    // Runs while the save dialog would be open, as the user's time in it.
    std::function<void()> whileSaveDialogOpen;
    std::optional<std::filesystem::path> openAnswer;
    std::vector<std::string> proposedNames;
    std::vector<std::string> extensions;

    std::optional<std::filesystem::path> ChooseSaveFile(std::string_view proposedName,
                                                        std::string_view defaultExtension) override;
    std::optional<std::filesystem::path> ChooseOpenFile(std::string_view defaultExtension) override;
};

class AnsweredQuestion : public QuestionAsker {
  public:
    bool answer = false;
    std::vector<std::string> captions;
    std::vector<std::string> texts;

    // The messages told, each caption and text.
    std::vector<std::string> toldTexts;

    bool AskYesNo(std::string_view caption, std::string_view text) override;
    void Tell(std::string_view caption, std::string_view text) override;
};

struct InstallerStart {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::filesystem::path workingFolder;
};

class RecordingDriverSystem : public DriverSystem {
  public:
    explicit RecordingDriverSystem(std::filesystem::path programFolder);

    std::vector<std::filesystem::path> shownFolders;
    std::vector<InstallerStart> installerStarts;

    LocalTime Now() override;
    std::filesystem::path ProgramFolder() override { return programFolder_; }
    void ShowFolder(const std::filesystem::path& folder) override;
    // Records the run; the installer ends with exit code 0.
    std::optional<std::uint32_t> RunInstaller(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& workingFolder) override;

  private:
    std::filesystem::path programFolder_;
    int nextSecond_ = 0;
};

// The simulated port library, loaded as the program loads it on a bench.
std::unique_ptr<PortLibrary> LoadInstalledPortLibrary();

struct DialogOptions {
    PortLibraryLoader loader = LoadInstalledPortLibrary;
    std::uint16_t languageId = 0x0409;
};

class DialogOnBench {
  public:
    explicit DialogOnBench(const DialogOptions& options = {});
    ~DialogOnBench();

    // OnInitDialog, then shows the dialog and waits until it is exposed.
    bool Start();

    std::filesystem::path Folder() const;
    std::filesystem::path Bench() const { return Folder() / "bench"; }

    QString Text(ControlId id) const;
    bool Enabled(ControlId id) const;
    bool Checked(ControlId id) const;
    QWidget* Widget(ControlId id) const;
    QTreeWidget* Tree() const;
    QTreeWidgetItem* UsbRoot() const;
    QTreeWidgetItem* DeviceItem(int index) const;
    // Selects the item as a user's click in the tree does.
    void Select(QTreeWidgetItem* item);
    // Clicks a form button or runs a toolbar command through its button.
    void ClickButton(ControlId id);
    void ClickToolbar(int commandId);
    // Types the characters through the window, into the widget that has the focus.
    void Type(const QString& text);
    // The toolbar's action of the command; null when there is none.
    QAction* ToolbarAction(int commandId) const;
    bool ToolbarEnabled(int commandId) const;

    QTemporaryDir folder;
    std::unique_ptr<platform::Backend> backend;
    RecordingDebugLog log;
    RecordingSleeper sleeper;
    AnsweredFileChooser files;
    AnsweredQuestion questions;
    std::unique_ptr<RecordingDriverSystem> driverSystem;
    std::unique_ptr<CLorvaneDlg> dialog;
};

}  // namespace lorvane::testing
