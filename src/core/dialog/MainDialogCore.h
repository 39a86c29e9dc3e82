// SPDX-License-Identifier: Apache-2.0
// The main dialog's logic without a window: the subsystems wired together and the command routes
// of the dialog's message map. The Qt dialog and the command-line tool each build one over their
// own implementations of the interfaces in MainDialogServices.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/commands/ChipFileCommands.h"
#include "core/commands/ConfigCommands.h"
#include "core/commands/ConfigFileCommands.h"
#include "core/commands/WriteHistory.h"
#include "core/discovery/DeviceDiscovery.h"
#include "core/discovery/DeviceTree.h"
#include "core/driver/DriverGenerator.h"
#include "core/form/FormControls.h"

namespace lorvane {

struct MainDialogServices {
    FormControls& form;
    DeviceTreeView& treeView;
    CandidateSource& candidates;
    PortOpener& ports;
    PortLibrary& library;
    DebugLog& log;
    Sleeper& sleeper;
    FileChooser& files;
    DriverSystem& driverSystem;
    QuestionAsker& questions;
    // The files that Save, Load and Generate driver read and write.
    ProfileStore& fileStore;
    std::filesystem::path packageRoot;
};

class MainDialogCore {
  public:
    explicit MainDialogCore(const MainDialogServices& services);

    // Runs the handler of a button or toolbar command that the core owns (refresh, read, write,
    // restore defaults, save, load, verify, backup, restore, generate driver) and returns its
    // result; empty for any other id.
    std::optional<CommandResult> OnCommand(int commandId);

    // From now on every write of a chip is kept in `history`, naming `program`.
    void KeepWritesIn(WriteHistory& history, std::string program) {
        history_ = &history;
        program_ = std::move(program);
    }
    // The Write and Restore commands: kept in the history when there is one.
    CommandResult WriteCommand();
    CommandResult RestoreCommand();
    // The user changed a field of the form (typed, picked an item, checked a box).
    void OnFormEdited() { formEdited_ = true; }
    // Whether the form holds edits not yet written to the chip or saved to a file: closing the
    // window asks first, and a rebuild keeps the selected device and the form.
    bool FormEdited() const { return formEdited_; }
    // Whether the window may close: the form holds no such edits, or the user agrees to lose them.
    bool MayClose();

    DeviceDiscovery discovery;
    DeviceTreeModel tree;
    ConfigCommands config;
    ConfigFileCommands files;
    ChipFileCommands chipFiles;
    DriverGenerator driver;

  private:
    // Follows a command's result: a form that now shows the chip or a file, or was written or
    // saved, holds no edits of its own; restored defaults are edits not yet written.
    CommandResult Settle(CommandResult result);
    // Appends a write or restore of the selected device that reached the chip to the history:
    // the record before, the one the chip gave back.
    void KeepInHistory(std::string_view action, const std::vector<std::uint8_t>& before,
                       const CommandResult& result);

    QuestionAsker& questions_;
    WriteHistory* history_ = nullptr;
    std::string program_;
    bool formEdited_ = false;
};

}  // namespace lorvane
