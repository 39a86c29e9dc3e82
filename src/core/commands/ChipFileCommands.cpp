// SPDX-License-Identifier: Apache-2.0
// Verify, Backup and Restore of the selected chip (see ChipFileCommands.h).
#include "core/commands/ChipFileCommands.h"

#include <span>

#include "core/commands/SelectedChip.h"
#include "core/family/ChipFamily.h"
#include "core/form/FormLabels.h"
#include "core/form/FormMapping.h"
#include "core/record/RecordBackup.h"
#include "core/text/AsciiCase.h"
#include "core/text/FormattedText.h"
#include "core/text/Latin1.h"

namespace lorvane {

namespace {

// Compares the selected chip with a configuration file, saves its raw record to a backup and
// writes a backup back. The commands read the chip through config_, which leaves the record in the
// tree's device, and then fetch it there by the selected index. Verify lays chip and file out in
// two in-memory forms, so that they can be compared control by control, and keeps the result in
// verify_ for the report text. Restore makes its checks and asks its question before its first
// read, and keeps the record held until then in beforeRestore_. A failing step ends its command
// there with an outcome of its own.
constexpr std::string_view kBackupExtension = "bin";

// The span looks into the device's stored record and copies nothing, so the next read or write of
// that device changes what it shows.
std::span<const std::uint8_t> RecordBytes(const DeviceRecord& device, ConfigLayout layout) {
    if (layout == ConfigLayout::Full)
        return device.fullConfig.bytes;
    return device.compactConfig.bytes;
}

// The result of GetSelectedDevice is not looked at: callers come here after a read that succeeded,
// and such a read needs a selected device.
const DeviceRecord& SelectedDevice(DeviceTreeModel& tree) {
    std::uint8_t index = 0;
    tree.GetSelectedDevice(&index);
    return tree.Devices()[index];
}

// The device's record shown in `form` as Read shows it.
void ShowRecord(FormControls& form, const DeviceRecord& device, ConfigLayout layout) {
    if (layout == ConfigLayout::Full)
        ShowConfigRecord(form, device.fullConfig);
    else
        ShowConfigRecord(form, device.compactConfig);
}

// Whether the field shows the same in both forms: the text and the box of an edit, the item of a
// combo box, the state of a check box.
bool SameField(const FormControls& chip, const FormControls& file, const LabelledControl& entry) {
    switch (entry.kind) {
        case ControlKind::Edit:
            // An edit with a check box counts as different when either part differs: the text "A1"
            // on both sides with the box checked on one side gives false.
            return chip.Text(entry.control) == file.Text(entry.control) &&
                   (!entry.checkBox ||
                    chip.Checked(*entry.checkBox) == file.Checked(*entry.checkBox));
        case ControlKind::ComboBox:
            return chip.ComboSelection(entry.control) == file.ComboSelection(entry.control);
        case ControlKind::CheckBox:
            return chip.Checked(entry.control) == file.Checked(entry.control);
        case ControlKind::Button:
            break;
    }
    return true;
}

// Two hexadecimal digits at least, so type 5 reads "0x05" and type 32 reads "0x20".
std::string ChipTypeText(std::uint8_t chipType) {
    return FormattedText("0x%02X", static_cast<unsigned>(chipType));
}

// A good backup that does not fit the chip, or a file that is no good backup: the refusal on the
// status line.
Outcome ShowRefusal(FormControls& form, BackupCheck check, const RecordBackup& backup,
                    std::uint8_t chipType, ConfigLayout layout) {
    switch (check) {
        case BackupCheck::NotABackup:
            return ShowOutcome(form, Outcome::NotABackup);
        case BackupCheck::Damaged:
            return ShowOutcome(form, Outcome::BackupDamaged);
        case BackupCheck::OtherChipType:
            // The backup's type comes first and the chip's second; the message template takes its
            // arguments in this order.
            return ShowOutcome(form, Outcome::BackupOtherChipType,
                               {ChipTypeText(backup.chipType), ChipTypeText(chipType)});
        case BackupCheck::OtherSize:
            return ShowOutcome(form, Outcome::BackupOtherSize,
                               {std::to_string(backup.record.size()), LayoutName(layout),
                                std::to_string(RecordSize(layout))});
        case BackupCheck::Good:
            break;
    }
    // Reached for Good alone, which OnRestoreConfig filters out before it calls; every refusal has
    // returned above.
    return Outcome::Restored;
}

}  // namespace

std::string ShownFieldValue(const FormControls& form, ControlId control) {
    const std::optional<LabelledControl> entry = FindLabelledControl(control);
    if (!entry)
        return {};
    switch (entry->kind) {
        case ControlKind::Edit:
            // The box decides before the text: an unchecked string is told as absent, whatever its
            // edit holds.
            if (entry->checkBox && !form.Checked(*entry->checkBox))
                return std::string(MessageTemplate(MessageId::VerifyNoString));
            return Latin1ToUtf8(form.Text(entry->control));
        case ControlKind::ComboBox: {
            const int index = form.ComboSelection(entry->control);
            // The sign is tested before the cast, since -1 as std::size_t would be a huge index.
            // With 4 items, 0 to 3 give a text, and -1 or 4 give an empty one.
            const bool known =
                index >= 0 && static_cast<std::size_t>(index) < entry->comboItems.size();
            return known ? std::string(entry->comboItems[static_cast<std::size_t>(index)]) : "";
        }
        case ControlKind::CheckBox:
            return std::string(MessageTemplate(
                form.Checked(entry->control) ? MessageId::VerifyOn : MessageId::VerifyOff));
        case ControlKind::Button:
            break;
    }
    return {};
}

std::string VerifyReportText(const VerifyReport& report, std::string_view chipName) {
    std::string text;
    const auto addLine = [&text](const std::string& line) {
        // The line break goes before each line but the first, so the text neither starts nor ends
        // with one and is empty for an empty report.
        text += (text.empty() ? "" : "\n") + line;
    };
    if (report.otherChip)
        addLine(MessageText(MessageId::VerifyOtherChipFile, {report.fileChipName, chipName}));
    for (const ControlId control : report.differing) {
        const std::string chip = ShownFieldValue(report.chip, control);
        const std::string file = ShownFieldValue(report.file, control);
        // The dereference relies on each control in differing coming from kLabelledControls, as
        // OnVerifyConfig fills it.
        addLine(MessageText(MessageId::VerifyDifference,
                            {ShownLabel(*FindLabelledControl(control)), chip, file}));
    }
    return text;
}

ChipFileCommands::ChipFileCommands(FormControls& form, DeviceTreeModel& tree,
                                   ConfigCommands& config, ConfigFileCommands& configFiles,
                                   FileChooser& files, ProfileStore& store,
                                   QuestionAsker& questions)
    : form_(form),
      tree_(tree),
      config_(config),
      configFiles_(configFiles),
      files_(files),
      store_(store),
      questions_(questions) {}

CommandResult ChipFileCommands::OnVerifyConfig() {
    // Cleared first, so that a verify that stops early does not leave the differences of the one
    // before in LastVerify().
    verify_ = {};
    // What the chip holds now, not what the form shows: the form may hold edits.
    const CommandResult read = config_.ReadSelectedRecord();
    if (read.outcome != Outcome::ReadSucceeded)
        return read;
    // The layout is present here: ReadSucceeded can come only from the command that
    // OnConfigurableChip runs with a known layout.
    const ConfigLayout layout = *read.layout;
    const DeviceRecord& device = SelectedDevice(tree_);
    verify_.layout = layout;
    ShowRecord(verify_.chip, device, layout);
    const CommandResult loaded = configFiles_.LoadConfigInto(verify_.file, &verify_.fileChipName);
    if (!loaded.Succeeded())
        return loaded;
    // A file for another chip does not end the verify: its fields are still compared, and the
    // other chip counts as one more difference.
    verify_.otherChip = loaded.outcome == Outcome::LoadedOtherFamily;
    for (const LabelledControl& entry : kLabelledControls) {
        // Fields that a compact record does not hold are passed over, as they would otherwise be
        // compared without a value from the chip.
        if (!IsRecordField(entry) ||
            (layout == ConfigLayout::Compact && IsFullLayoutOnly(entry.control)))
            continue;
        if (!SameField(verify_.chip, verify_.file, entry))
            verify_.differing.push_back(entry.control);
    }
    const std::string chipName = Latin1ToUtf8(device.chip.ChipName());
    // Equal fields alone are not a match: a file that names another chip is reported even when no
    // field differs.
    if (verify_.differing.empty() && !verify_.otherChip) {
        ShowOutcome(form_, Outcome::ChipMatchesFile);
        // The message repeats the status line, so ShowOutcome has to run before this.
        questions_.Tell(kProgramCaption, form_.Text(ControlIds::kStatusLine));
        return {Outcome::ChipMatchesFile, layout};
    }
    // Two differing fields in a file for another chip give 2 + 1 = 3, the same as the number of
    // lines in VerifyReportText.
    const std::size_t count = verify_.differing.size() + (verify_.otherChip ? 1 : 0);
    ShowOutcome(form_, Outcome::ChipDiffersFromFile, {std::to_string(count)});
    questions_.Tell(kProgramCaption, form_.Text(ControlIds::kStatusLine) + "\n\n" +
                                         VerifyReportText(verify_, chipName));
    return {Outcome::ChipDiffersFromFile, layout};
}

CommandResult ChipFileCommands::OnBackupConfig() {
    const ChipCheck check = ConfigurableSelectedChip(form_, tree_);
    if (check.device == nullptr)
        return {check.failure};
    const std::optional<std::filesystem::path> file =
        files_.ChooseSaveFile(Latin1ToUtf8(check.device->chip.ChipName()), kBackupExtension);
    if (!file)
        return {Outcome::BackupCancelled, ReadWriteLayout(check.device->chip.ChipType())};
    // Read once the file is chosen: the backup is what the chip holds as it is saved.
    const CommandResult read = config_.ReadSelectedRecord();
    // A failed read returns before ReplaceFile, so a backup already at the chosen path stays as it
    // was.
    if (read.outcome != Outcome::ReadSucceeded)
        return read;
    const DeviceRecord& device = SelectedDevice(tree_);
    const std::string backup =
        MakeRecordBackup(device.chip.ChipType(), *read.layout, RecordBytes(device, *read.layout));
    if (!store_.ReplaceFile(*file, backup))
        return {ShowOutcome(form_, Outcome::BackupFailed), read.layout};
    return {ShowOutcome(form_, Outcome::BackupWritten), read.layout};
}

CommandResult ChipFileCommands::OnRestoreConfig() {
    // Emptied before any check, so that a restore refused or cancelled on the way does not show
    // the record of an earlier one.
    beforeRestore_.clear();
    const ChipCheck check = ConfigurableSelectedChip(form_, tree_);
    if (check.device == nullptr)
        return {check.failure};
    const std::uint8_t chipType = check.device->chip.ChipType();
    const std::optional<ConfigLayout> layout = ReadWriteLayout(chipType);
    if (!layout)
        return {Outcome::NoLayout};
    const std::optional<std::filesystem::path> file = files_.ChooseOpenFile(kBackupExtension);
    if (!file)
        return {Outcome::RestoreCancelled, layout};
    // One byte more than a backup holds: a longer file is no backup, and is not read whole.
    const FileReadResult read = store_.ReadFile(*file, kBackupFileSize + 1);
    // The size limit turns a file that is too long into "not a backup" rather than "unreadable":
    // the file can be read, but it cannot be a backup.
    if (read.outcome == FileReadOutcome::TooLarge)
        return {ShowOutcome(form_, Outcome::NotABackup), layout};
    if (!read.Read())
        return {ShowOutcome(form_, Outcome::BackupUnreadable), layout};
    // Views the characters read as unsigned bytes in place; read has to stay alive while the span
    // is used.
    const RecordBackup backup = ReadRecordBackup(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size()));
    // Checked before the question, so the user is asked only about a backup that fits this chip's
    // type and record size.
    const BackupCheck fit = CheckRestoreTarget(backup, chipType, *layout);
    if (fit != BackupCheck::Good)
        return {ShowRefusal(form_, fit, backup, chipType, *layout), layout};
    const std::string chipName = Latin1ToUtf8(check.device->chip.ChipName());
    if (!questions_.AskYesNo(kProgramCaption, MessageText(MessageId::RestoreQuestion, {chipName})))
        return {Outcome::RestoreCancelled, layout};
    // What the chip holds before, for the history of writes.
    const CommandResult before = config_.ReadSelectedRecord();
    // Without the record held before, nothing is written: the restore ends here and beforeRestore_
    // stays empty.
    if (before.outcome != Outcome::ReadSucceeded)
        return before;
    const std::span<const std::uint8_t> held = RecordBytes(SelectedDevice(tree_), *layout);
    // A copy is needed, because RestoreRecord puts the read-back record into the same device
    // record that held looks into.
    beforeRestore_.assign(held.begin(), held.end());
    // RestoreRecord checks the size against the layout once more, writes, reads back and shows the
    // result in the form.
    return config_.RestoreRecord(backup.record);
}

}  // namespace lorvane
