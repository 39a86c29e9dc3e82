// SPDX-License-Identifier: Apache-2.0
// One run of lorvane-cli against the real system or a bench: the platform backend, the port
// library, the in-memory form and tree, and the main dialog's core wired over them, exactly as
// the window wires it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/CliServices.h"
#include "cli/CommandLine.h"
#include "cli/StandardOutputFile.h"
#include "core/dialog/MainDialogCore.h"
#include "core/discovery/InMemoryTreeView.h"
#include "core/form/InMemoryForm.h"
#include "platform/Backend.h"
#include "platform/HistoryFile.h"

namespace lorvane::cli {

class CliSession {
  public:
    // Null with `error` set when the backend cannot be set up or the port library cannot be
    // loaded.
    static std::unique_ptr<CliSession> Open(const CliRequest& request, std::string& error);

    // Rebuilds the device tree as start-up does and returns the number of devices. The rebuild
    // selects the last device without reading it: a command reads its target once, locked
    // (SelectTarget), and `list` reads none.
    std::size_t RebuildTree();
    // Locks the target's device for the rest of the command and selects it, which reads it;
    // false with `error` set when there is no such device or another program keeps it busy.
    bool SelectTarget(const DeviceTarget& target, std::size_t deviceCount, std::string& error);
    // The result of the read that the last selection change ran, empty before the first.
    const std::optional<CommandResult>& SelectionRead() const { return selectionRead_; }

    InMemoryForm& Form() { return form_; }
    InMemoryTreeView& TreeView() { return treeView_; }
    MainDialogCore& Core() { return *core_; }
    // The real files, as the core's commands read and replace them.
    ProfileStore& Files() const { return backend_->Host().Files(); }
    platform::HostSystem& Host() const { return backend_->Host(); }
    // The device the target selection chose (valid after SelectTarget).
    DeviceRecord& SelectedDevice();
    CommandLineFileChooser& FileChooser() { return files_; }
    // What the command wrote to the file "-", for standard output; empty when it wrote none.
    const std::optional<std::string>& WrittenToStandardOutput() const {
        return outputFile_.Written();
    }
    CommandLineDriverSystem& DriverSystem() { return driverSystem_; }

  private:
    CliSession(const CliRequest& request, std::unique_ptr<platform::Backend> backend,
               std::unique_ptr<PortLibrary> library);

    std::unique_ptr<platform::Backend> backend_;
    std::unique_ptr<PortLibrary> library_;
    InMemoryForm form_;
    InMemoryTreeView treeView_;
    // The files the core's commands write, "-" among them.
    StandardOutputFile outputFile_;
    CommandLineFileChooser files_;
    CommandLineQuestions questions_;
    CommandLineDriverSystem driverSystem_;
    std::unique_ptr<MainDialogCore> core_;
    std::optional<platform::HistoryFile> history_;
    std::optional<CommandResult> selectionRead_;
    // The target device's lock, held from its selection to the end of the command.
    std::unique_ptr<DeviceLock> deviceLock_;
};

}  // namespace lorvane::cli
