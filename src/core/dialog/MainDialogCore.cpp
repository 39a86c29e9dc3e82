// SPDX-License-Identifier: Apache-2.0
// Wiring of the main dialog's subsystems and the routes of the commands the core owns.
#include "core/dialog/MainDialogCore.h"

#include "core/family/ChipFamily.h"
#include "core/form/ControlIds.h"
#include "core/form/Messages.h"
#include "core/form/StatusLine.h"
#include "core/text/Latin1.h"

namespace lorvane {

namespace {

// Builds the dialog's subsystems over the supplied services and turns a command ID into one
// handler call. OnCommand looks the ID up in a fixed table, runs the function stored there and
// passes the result through Settle, which keeps the flag for pending form edits up to date;
// MayClose reads that flag. Write and restore take a detour through the core so that, once a
// history has been attached, the record bytes from before and after the command can be appended to
// it. The subsystems share one device tree, whose selection decides which device record goes into
// an entry.
struct CommandRoute {
    int commandId;
    CommandResult (*run)(MainDialogCore& core);
};

// The dialog's message map for the buttons and toolbar commands whose handlers live in the core.
constexpr CommandRoute kCommandRoutes[] = {
    {CommandIds::kRefreshDevices,
     [](MainDialogCore& core) { return core.tree.OnRefreshDevices(); }},
    {ControlIds::kReadButton, [](MainDialogCore& core) { return core.config.OnReadConfig(); }},
    {ControlIds::kWriteButton, [](MainDialogCore& core) { return core.WriteCommand(); }},
    {ControlIds::kGenerateDriverButton,
     [](MainDialogCore& core) { return core.driver.OnGenerateDriver(); }},
    {CommandIds::kSaveConfig, [](MainDialogCore& core) { return core.files.OnSaveConfig(); }},
    {CommandIds::kLoadConfig, [](MainDialogCore& core) { return core.files.OnLoadConfig(); }},
    {ControlIds::kRestoreButton,
     [](MainDialogCore& core) { return core.config.OnRestoreDefaults(); }},
    {CommandIds::kVerifyConfig,
     [](MainDialogCore& core) { return core.chipFiles.OnVerifyConfig(); }},
    {CommandIds::kBackupConfig,
     [](MainDialogCore& core) { return core.chipFiles.OnBackupConfig(); }},
    {CommandIds::kRestoreConfig, [](MainDialogCore& core) { return core.RestoreCommand(); }},
};

}  // namespace

// Members are initialised in the order the header declares them, and later ones take references to
// earlier ones: tree needs discovery, config needs tree, chipFiles needs config and files.
// Reordering the declarations would hand out references to members not yet constructed.
MainDialogCore::MainDialogCore(const MainDialogServices& services)
    : discovery(services.candidates, services.ports, services.library, services.log),
      tree(services.treeView, discovery, services.sleeper),
      config(services.form, tree, services.ports, services.library),
      files(services.form, tree, services.files, services.fileStore),
      chipFiles(services.form, tree, config, files, services.files, services.fileStore,
                services.questions),
      driver(services.form, tree, services.driverSystem, services.questions, services.packageRoot,
             services.fileStore),
      questions_(services.questions) {
    // The capture binds to the form object itself, not to the services struct, so the callback
    // does not depend on the constructor's argument staying alive.
    tree.SetLeftOutNotice([&form = services.form](const LeftOut& leftOut) {
        AppendToStatus(form, LeftOutNote(leftOut));
    });
    // A read started by the tree does not pass through OnCommand, so it is settled here. The
    // captured this ties the callback to this very object: a copy of the core would still call the
    // original.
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

namespace {

// The outcomes of a write or restore that reached the chip; the others changed nothing in it.
bool ReachedTheChip(Outcome outcome) {
    return outcome == Outcome::WriteSucceeded || outcome == Outcome::Restored ||
           outcome == Outcome::WriteFailed || outcome == Outcome::VerifyReadFailed ||
           outcome == Outcome::VerifyMismatch;
}

// Returns a copy, so the bytes stay as they were when a later command overwrites the device's
// record.
std::vector<std::uint8_t> RecordBytes(const DeviceRecord& device, ConfigLayout layout) {
    if (layout == ConfigLayout::Full)
        return {device.fullConfig.bytes.begin(), device.fullConfig.bytes.end()};
    return {device.compactConfig.bytes.begin(), device.compactConfig.bytes.end()};
}

}  // namespace

CommandResult MainDialogCore::WriteCommand() {
    if (history_ == nullptr)
        return config.OnWriteConfig();
    std::uint8_t index = 0;
    const bool selected = tree.GetSelectedDevice(&index);
    const DeviceRecord& device = tree.Devices()[index];
    // Without a selection the index stays 0, so the layout is left empty and no bytes of that
    // unrelated record are taken for the previous content.
    const std::optional<ConfigLayout> layout =
        selected ? ReadWriteLayout(device.chip.ChipType()) : std::nullopt;
    // The record as the last read left it: what the chip held before this write.
    const std::vector<std::uint8_t> before =
        layout ? RecordBytes(device, *layout) : std::vector<std::uint8_t>();
    const CommandResult result = config.OnWriteConfig();
    KeepInHistory("write", before, result);
    return result;
}

CommandResult MainDialogCore::RestoreCommand() {
    // Unlike in WriteCommand, no copy is taken up front: chipFiles supplies the earlier bytes once
    // the command has run.
    const CommandResult result = chipFiles.OnRestoreConfig();
    if (history_ != nullptr)
        KeepInHistory("restore", chipFiles.RecordBeforeRestore(), result);
    return result;
}

void MainDialogCore::KeepInHistory(std::string_view action, const std::vector<std::uint8_t>& before,
                                   const CommandResult& result) {
    std::uint8_t index = 0;
    if (!result.layout || !ReachedTheChip(result.outcome) || !tree.GetSelectedDevice(&index))
        return;
    const DeviceRecord& device = tree.Devices()[index];
    HistoryEntry entry;
    entry.time = history_->Now();
    entry.user = history_->UserName();
    entry.program = program_;
    entry.action = std::string(action);
    entry.port = config.LastPort();
    entry.instanceId = device.InstanceId();
    entry.chipName = Latin1ToUtf8(device.chip.ChipName());
    entry.chipType = device.chip.ChipType();
    entry.layout = *result.layout;
    entry.before = before;
    // Afterwards the record holds what the chip gave back, when it gave anything.
    if (result.outcome == Outcome::WriteSucceeded || result.outcome == Outcome::Restored ||
        result.outcome == Outcome::VerifyMismatch)
        entry.after = RecordBytes(device, *result.layout);
    entry.outcome = std::string(result.Code());
    history_->Append(entry);
}

// Outcomes outside both groups leave the flag alone. For example, DefaultsLoaded sets it, a
// following WriteFailed keeps it set, so MayClose still asks, and a later WriteSucceeded clears
// it.
CommandResult MainDialogCore::Settle(CommandResult result) {
    switch (result.outcome) {
        case Outcome::ReadSucceeded:
        case Outcome::InvalidSelection:
        case Outcome::WriteSucceeded:
        case Outcome::Saved:
        case Outcome::Loaded:
        case Outcome::LoadedOtherFamily:
        case Outcome::Restored:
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
