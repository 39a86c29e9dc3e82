// SPDX-License-Identifier: Apache-2.0
// Wiring of the main dialog's subsystems and the routes of the commands the core owns.
#include "core/dialog/MainDialogCore.h"

#include "core/form/ControlIds.h"
#include "core/form/Messages.h"
#include "core/form/StatusLine.h"

namespace lorvane {

namespace {

struct CommandRoute {
    int commandId;
    CommandResult (*run)(MainDialogCore& core);
};

// The dialog's message map for the buttons and toolbar commands whose handlers live in the core.
constexpr CommandRoute kCommandRoutes[] = {
    {CommandIds::kRefreshDevices,
     [](MainDialogCore& core) { return core.tree.OnRefreshDevices(); }},
    {ControlIds::kReadButton, [](MainDialogCore& core) { return core.config.OnReadConfig(); }},
    {ControlIds::kWriteButton, [](MainDialogCore& core) { return core.config.OnWriteConfig(); }},
    {ControlIds::kGenerateDriverButton,
     [](MainDialogCore& core) { return core.driver.OnGenerateDriver(); }},
    {CommandIds::kSaveConfig, [](MainDialogCore& core) { return core.files.OnSaveConfig(); }},
    {CommandIds::kLoadConfig, [](MainDialogCore& core) { return core.files.OnLoadConfig(); }},
    {ControlIds::kRestoreButton,
     [](MainDialogCore& core) { return core.config.OnRestoreDefaults(); }},
};

}  // namespace

MainDialogCore::MainDialogCore(const MainDialogServices& services)
    : discovery(services.candidates, services.ports, services.library, services.log),
      tree(services.treeView, discovery, services.sleeper),
      config(services.form, tree, services.ports, services.library),
      files(services.form, tree, services.files, services.fileStore),
      driver(services.form, tree, services.driverSystem, services.questions, services.packageRoot,
             services.fileStore),
      questions_(services.questions) {
    tree.SetLeftOutNotice([&form = services.form](const LeftOut& leftOut) {
        AppendToStatus(form, LeftOutNote(leftOut));
    });
    tree.SetReadCommand([this] { return Settle(config.OnReadConfig()); });
    tree.SetFormKeeping([this] { return formEdited_; },
                        [&form = services.form] { ShowOutcome(form, Outcome::ListChanged); });
}

std::optional<CommandResult> MainDialogCore::OnCommand(int commandId) {
    for (const CommandRoute& route : kCommandRoutes) {
        if (route.commandId == commandId)
            return Settle(route.run(*this));
    }
    return std::nullopt;
}

CommandResult MainDialogCore::Settle(CommandResult result) {
    switch (result.outcome) {
        case Outcome::ReadSucceeded:
        case Outcome::InvalidSelection:
        case Outcome::WriteSucceeded:
        case Outcome::Saved:
        case Outcome::Loaded:
        case Outcome::LoadedOtherFamily:
            formEdited_ = false;
            break;
        case Outcome::DefaultsLoaded:
            formEdited_ = true;
            break;
        default:
            break;
    }
    return result;
}

bool MainDialogCore::MayClose() {
    return !formEdited_ ||
           questions_.AskYesNo(kProgramCaption, MessageTemplate(MessageId::CloseWithEdits));
}

}  // namespace lorvane
