// SPDX-License-Identifier: Apache-2.0
// Save: the form, collected in the selected device's layout, into a chosen .cfg file. Load: a
// chosen file into the form. Every outcome but a cancelled choice is one message on the status
// line.
#include "core/commands/ConfigFileCommands.h"

#include <string>

#include "core/commands/SelectedChip.h"
#include "core/family/ChipFamily.h"
#include "core/form/FormMapping.h"
#include "core/profile/ConfigFile.h"
#include "core/text/AsciiCase.h"
#include "core/text/Latin1.h"

namespace lorvane {
namespace {

constexpr std::string_view kConfigFileExtension = "cfg";

struct KeyFailure {
    ConfigKey key;
    Outcome outcome;
};

// A save that failed at a key names that key.
constexpr KeyFailure kKeyFailures[] = {
    {ConfigKey::ChipType, Outcome::SaveChipTypeFailed},
    {ConfigKey::Vid, Outcome::SaveVidFailed},
    {ConfigKey::Pid, Outcome::SavePidFailed},
    {ConfigKey::BCD, Outcome::SaveBcdFailed},
    {ConfigKey::Power, Outcome::SavePowerFailed},
    {ConfigKey::Attributes, Outcome::SaveAttributesFailed},
    {ConfigKey::CFG, Outcome::SaveCfgFailed},
    {ConfigKey::SN, Outcome::SaveSnFailed},
    {ConfigKey::PROD, Outcome::SaveProdFailed},
    {ConfigKey::MAU, Outcome::SaveMauFailed},
};

Outcome OutcomeOf(const ConfigWriteResult& result) {
    switch (result.outcome) {
        case ConfigWriteOutcome::Written:
            return Outcome::Saved;
        case ConfigWriteOutcome::CreationFailed:
            return Outcome::SaveCreateFailed;
        case ConfigWriteOutcome::KeyFailed:
            break;
    }
    for (const KeyFailure& entry : kKeyFailures) {
        if (entry.key == result.failedKey)
            return entry.outcome;
    }
    return Outcome::SaveCreateFailed;
}

template <typename Record>
Outcome SaveInLayout(FormControls& form, FileChooser& files, ProfileStore& store,
                     const ChipProperty& chip) {
    const std::string chipName = chip.ChipName();
    const std::optional<std::filesystem::path> file =
        files.ChooseSaveFile(Latin1ToUtf8(chipName), kConfigFileExtension);
    if (!file)
        return Outcome::SaveCancelled;

    // Collected before the file is touched; the collector's message about an empty field gives
    // way to this one, its message about the power's range stays.
    Record record;
    switch (CollectConfigRecord(form, record)) {
        case CollectResult::EmptyField:
            return ShowOutcome(form, Outcome::SaveCollectFailed);
        case CollectResult::PowerOutOfRange:
            return Outcome::PowerOutOfRange;
        case CollectResult::Collected:
            break;
    }
    return ShowOutcome(form, OutcomeOf(WriteConfigFile(*file, chipName, record, store)));
}

// The file's record goes into `shown` (the form itself, or a form of the caller's), the messages
// onto the form's status line.
template <typename Record>
Outcome LoadInLayout(FormControls& form, FormControls& shown, FileChooser& files,
                     ProfileStore& store, const ChipProperty& chip, std::string* fileChipName) {
    const std::optional<std::filesystem::path> file = files.ChooseOpenFile(kConfigFileExtension);
    // A cancelled choice leaves the form and the status line as they are.
    if (!file)
        return Outcome::LoadCancelled;
    // A file that is no regular file, too large, unreadable or UTF-16 is a failed load.
    Record record;
    const ConfigFileRead read = ReadConfigFile(*file, record, store);
    if (read.beyondLimit) {
        const Outcome outcome = read.beyondLimit->key == ConfigKey::Power
                                    ? Outcome::LoadPowerOutOfRange
                                    : Outcome::LoadSerialTooLong;
        return ShowOutcome(form, outcome, {std::to_string(read.beyondLimit->limit)});
    }
    if (!read.read)
        return ShowOutcome(form, Outcome::LoadFailed);
    ShowConfigRecord(shown, record);
    if (fileChipName != nullptr)
        *fileChipName = Latin1ToUtf8(read.chipType);
    // The file is loaded all the same (files may rely on it), but the user learns that it was
    // saved from another chip.
    const std::string chipName = chip.ChipName();
    if (!read.chipType.empty() && !EqualIgnoringAsciiCase(read.chipType, chipName)) {
        return ShowOutcome(form, Outcome::LoadedOtherFamily,
                           {Latin1ToUtf8(read.chipType), Latin1ToUtf8(chipName)});
    }
    return ShowOutcome(form, Outcome::Loaded);
}

}  // namespace

ConfigFileCommands::ConfigFileCommands(FormControls& form, DeviceTreeModel& tree,
                                       FileChooser& files, ProfileStore& store)
    : form_(form), tree_(tree), files_(files), store_(store) {}

CommandResult ConfigFileCommands::OnSaveConfig() {
    const ChipCheck check = SelectedChip(form_, tree_);
    if (check.device == nullptr)
        return {check.failure};
    const ConfigLayout layout = DefaultsAndFileLayout(check.device->chip.ChipType());
    if (layout == ConfigLayout::Compact)
        return {SaveInLayout<CompactConfigRecord>(form_, files_, store_, check.device->chip),
                layout};
    return {SaveInLayout<ConfigRecord>(form_, files_, store_, check.device->chip), layout};
}

CommandResult ConfigFileCommands::OnLoadConfig() {
    return LoadConfigInto(form_);
}

CommandResult ConfigFileCommands::LoadConfigInto(FormControls& shown, std::string* fileChipName) {
    const ChipCheck check = SelectedChip(form_, tree_);
    if (check.device == nullptr)
        return {check.failure};
    const ConfigLayout layout = DefaultsAndFileLayout(check.device->chip.ChipType());
    const ChipProperty& chip = check.device->chip;
    if (layout == ConfigLayout::Compact)
        return {LoadInLayout<CompactConfigRecord>(form_, shown, files_, store_, chip, fileChipName),
                layout};
    return {LoadInLayout<ConfigRecord>(form_, shown, files_, store_, chip, fileChipName), layout};
}

}  // namespace lorvane
