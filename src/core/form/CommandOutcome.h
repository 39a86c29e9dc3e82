// SPDX-License-Identifier: Apache-2.0
// What a command did: one outcome for each distinct success or failure, with the message it puts
// on the status line (some outcomes show none) and a stable ASCII code for scripts. The form
// commands also tell the layout they used. Callers decide by the outcome, never by the status
// line's text.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "core/form/FormControls.h"
#include "core/form/Messages.h"
#include "core/record/ConfigRecord.h"

namespace lorvane {

enum class Outcome {
    InvalidSelection,
    ChipNotConfigurable,
    // The chip type has no configuration layout: nothing was read or written, nothing reported.
    NoLayout,
    NoDeviceSelected,
    PortOpenFailed,
    ReadFailed,
    ReadSucceeded,
    FormDataError,
    PowerOutOfRange,
    SerialTooLong,
    WriteFailed,
    VerifyReadFailed,
    VerifyMismatch,
    WriteSucceeded,
    DefaultsFailed,
    DefaultsLoaded,
    SaveCancelled,
    SaveCollectFailed,
    SaveCreateFailed,
    SaveChipTypeFailed,
    SaveVidFailed,
    SavePidFailed,
    SaveBcdFailed,
    SavePowerFailed,
    SaveAttributesFailed,
    SaveCfgFailed,
    SaveSnFailed,
    SaveProdFailed,
    SaveMauFailed,
    Saved,
    LoadCancelled,
    LoadFailed,
    // The file holds a Power or an SN that the layout cannot hold; nothing was loaded.
    LoadPowerOutOfRange,
    LoadSerialTooLong,
    Loaded,
    // Loaded, from a file whose ChipType names another chip than the selected one.
    LoadedOtherFamily,
    GenerationFailed,
    // The package was copied and rewritten and its folder shown; the status line is not touched.
    DriverGenerated,
    // Generated, and the installer it ran ended with exit code 0, non-zero, or not at all.
    DriverInstalled,
    InstallFailed,
    InstallerNotRun,
    // A package without an installer of its own, through the system's driver-store tool: every
    // INF installed, a restart needed to finish; an INF added to the store but installed on no
    // device; an INF the tool refused.
    InstalledRestartNeeded,
    DriverStoreNoDevice,
    DriverStoreFailed,
    // The device list was rebuilt and the new selection ran no read.
    ListRebuilt,
    // The device list was rebuilt while the form held edits: the device stayed selected, the form
    // as it was.
    ListChanged,
    // Another command (of this or another program) kept the device for longer than a command
    // waits for it.
    DeviceBusy,
    // Verify: every field of the chip is the file's; a field differs, or the file is another
    // chip's. Nothing was written either way.
    ChipMatchesFile,
    ChipDiffersFromFile,
    BackupCancelled,
    BackupFailed,
    BackupWritten,
    // Restore: no file chosen, or the user did not agree to replace the chip's configuration.
    RestoreCancelled,
    // Restore refused before any write: the file cannot be read, is no backup, is damaged, or is
    // of another chip type or record size than the chip.
    BackupUnreadable,
    NotABackup,
    BackupDamaged,
    BackupOtherChipType,
    BackupOtherSize,
    // The backup's record was written and read back whole.
    Restored,
};

struct OutcomeRow {
    Outcome outcome;
    std::string_view code;
    bool succeeded;
    std::optional<MessageId> message;
};

// In the order of Outcome, one row an outcome.
inline constexpr OutcomeRow kOutcomes[] = {
    {Outcome::InvalidSelection, "invalidSelection", false, MessageId::InvalidSelection},
    {Outcome::ChipNotConfigurable, "chipNotConfigurable", false, MessageId::ChipNotConfigurable},
    {Outcome::NoLayout, "noLayout", false, std::nullopt},
    {Outcome::NoDeviceSelected, "noDeviceSelected", false, MessageId::NoDeviceSelected},
    {Outcome::PortOpenFailed, "portOpenFailed", false, MessageId::PortOpenFailed},
    {Outcome::ReadFailed, "readFailed", false, MessageId::ReadFailed},
    {Outcome::ReadSucceeded, "readSucceeded", true, MessageId::ReadSucceeded},
    {Outcome::FormDataError, "formDataError", false, MessageId::FormDataError},
    {Outcome::PowerOutOfRange, "powerOutOfRange", false, MessageId::PowerOutOfRange},
    {Outcome::SerialTooLong, "serialTooLong", false, MessageId::SerialTooLong},
    {Outcome::WriteFailed, "writeFailed", false, MessageId::WriteFailed},
    {Outcome::VerifyReadFailed, "verifyReadFailed", false, MessageId::VerifyReadFailed},
    {Outcome::VerifyMismatch, "verifyMismatch", false, MessageId::VerifyMismatch},
    {Outcome::WriteSucceeded, "writeSucceeded", true, MessageId::WriteSucceeded},
    {Outcome::DefaultsFailed, "defaultsFailed", false, MessageId::DefaultsFailed},
    {Outcome::DefaultsLoaded, "defaultsLoaded", true, MessageId::DefaultsLoaded},
    {Outcome::SaveCancelled, "saveCancelled", false, std::nullopt},
    {Outcome::SaveCollectFailed, "saveCollectFailed", false, MessageId::SaveCollectFailed},
    {Outcome::SaveCreateFailed, "saveCreateFailed", false, MessageId::SaveCreateFailed},
    {Outcome::SaveChipTypeFailed, "saveChipTypeFailed", false, MessageId::SaveChipTypeFailed},
    {Outcome::SaveVidFailed, "saveVidFailed", false, MessageId::SaveVidFailed},
    {Outcome::SavePidFailed, "savePidFailed", false, MessageId::SavePidFailed},
    {Outcome::SaveBcdFailed, "saveBcdFailed", false, MessageId::SaveBcdFailed},
    {Outcome::SavePowerFailed, "savePowerFailed", false, MessageId::SavePowerFailed},
    {Outcome::SaveAttributesFailed, "saveAttributesFailed", false, MessageId::SaveAttributesFailed},
    {Outcome::SaveCfgFailed, "saveCfgFailed", false, MessageId::SaveCfgFailed},
    {Outcome::SaveSnFailed, "saveSnFailed", false, MessageId::SaveSnFailed},
    {Outcome::SaveProdFailed, "saveProdFailed", false, MessageId::SaveProdFailed},
    {Outcome::SaveMauFailed, "saveMauFailed", false, MessageId::SaveMauFailed},
    {Outcome::Saved, "saved", true, MessageId::Saved},
    {Outcome::LoadCancelled, "loadCancelled", false, std::nullopt},
    {Outcome::LoadFailed, "loadFailed", false, MessageId::LoadFailed},
    {Outcome::LoadPowerOutOfRange, "loadPowerOutOfRange", false, MessageId::LoadPowerOutOfRange},
    {Outcome::LoadSerialTooLong, "loadSerialTooLong", false, MessageId::LoadSerialTooLong},
    {Outcome::Loaded, "loaded", true, MessageId::Loaded},
    {Outcome::LoadedOtherFamily, "loadedOtherFamily", true, MessageId::LoadedOtherFamily},
    {Outcome::GenerationFailed, "generationFailed", false, MessageId::GenerationFailed},
    {Outcome::DriverGenerated, "driverGenerated", true, std::nullopt},
    {Outcome::DriverInstalled, "driverInstalled", true, MessageId::InstallSucceeded},
    {Outcome::InstallFailed, "installFailed", false, MessageId::InstallFailed},
    {Outcome::InstallerNotRun, "installerNotRun", false, MessageId::InstallerNotRun},
    {Outcome::InstalledRestartNeeded, "installedRestartNeeded", true,
     MessageId::InstalledRestartNeeded},
    {Outcome::DriverStoreNoDevice, "driverStoreNoDevice", false, MessageId::DriverStoreNoDevice},
    {Outcome::DriverStoreFailed, "driverStoreFailed", false, MessageId::DriverStoreFailed},
    {Outcome::ListRebuilt, "listRebuilt", true, std::nullopt},
    {Outcome::ListChanged, "listChanged", true, MessageId::ListChanged},
    {Outcome::DeviceBusy, "deviceBusy", false, MessageId::DeviceBusy},
    {Outcome::ChipMatchesFile, "same", true, MessageId::ChipMatchesFile},
    {Outcome::ChipDiffersFromFile, "different", false, MessageId::ChipDiffersFromFile},
    {Outcome::BackupCancelled, "backupCancelled", false, std::nullopt},
    {Outcome::BackupFailed, "backupFailed", false, MessageId::BackupFailed},
    {Outcome::BackupWritten, "backupWritten", true, MessageId::BackupWritten},
    {Outcome::RestoreCancelled, "restoreCancelled", false, std::nullopt},
    {Outcome::BackupUnreadable, "backupUnreadable", false, MessageId::BackupUnreadable},
    {Outcome::NotABackup, "notABackup", false, MessageId::NotABackup},
    {Outcome::BackupDamaged, "backupDamaged", false, MessageId::BackupDamaged},
    {Outcome::BackupOtherChipType, "backupOtherChipType", false, MessageId::BackupOtherChipType},
    {Outcome::BackupOtherSize, "backupOtherSize", false, MessageId::BackupOtherSize},
    {Outcome::Restored, "restoreVerified", true, MessageId::Restored},
};

consteval bool OutcomeRowsFollowTheOutcomes() {
    for (std::size_t i = 0; i < std::size(kOutcomes); ++i) {
        if (static_cast<std::size_t>(kOutcomes[i].outcome) != i)
            return false;
    }
    return true;
}
static_assert(OutcomeRowsFollowTheOutcomes(), "kOutcomes holds one row per Outcome, in order");

constexpr const OutcomeRow& RowOf(Outcome outcome) {
    return kOutcomes[static_cast<std::size_t>(outcome)];
}

struct CommandResult {
    Outcome outcome;
    // The layout a form command read, wrote, showed or collected; empty when it got no further
    // than the selection checks.
    std::optional<ConfigLayout> layout = std::nullopt;

    bool Succeeded() const { return RowOf(outcome).succeeded; }
    std::string_view Code() const { return RowOf(outcome).code; }
};

// Puts the outcome's message on the status line, its placeholders filled from `arguments`;
// an outcome without a message leaves the line as it is. Returns the outcome, to be returned.
Outcome ShowOutcome(FormControls& form, Outcome outcome,
                    std::initializer_list<std::string_view> arguments = {});

}  // namespace lorvane
