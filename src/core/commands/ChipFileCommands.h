// SPDX-License-Identifier: Apache-2.0
// The selected chip against or to or from a file, beside Read and Write: Verify compares what the
// chip holds with a .cfg file and writes nothing; Backup saves the chip's raw configuration record
// behind a small header (RecordBackup.h); Restore writes such a backup back, refused for another
// chip type, another record size or a damaged file, after the user agreed, verified as a write is.
// None of them changes the form's fields, except that a restore shows what the chip then holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/commands/ConfigCommands.h"
#include "core/commands/ConfigFileCommands.h"
#include "core/commands/FileChooser.h"
#include "core/discovery/DeviceTree.h"
#include "core/driver/DriverServices.h"
#include "core/form/CommandOutcome.h"
#include "core/form/FormControls.h"
#include "core/form/InMemoryForm.h"
#include "core/profile/ProfileStore.h"

namespace lorvane {

// What the last verify compared: the chip's fields and the file's, each shown in a form of its
// own as the window would show them, and the fields that differ.
struct VerifyReport {
    std::optional<ConfigLayout> layout;
    InMemoryForm chip;
    InMemoryForm file;
    // The file names another chip than the selected one (its ChipType key).
    bool otherChip = false;
    std::string fileChipName;  // UTF-8, when otherChip
    // The record fields that differ, by the control that shows each (the edit of a string whose
    // box differs), in the form's order.
    std::vector<ControlId> differing;
};

// The field's value as a person reads it, in the selected language: an edit's text (UTF-8), a
// combo box's item, on or off for a check box, "(none)" for a string whose box is not checked.
std::string ShownFieldValue(const FormControls& form, ControlId control);

// The lines a verify tells: one a field that differs (label, chip, file), the other chip first.
std::string VerifyReportText(const VerifyReport& report, std::string_view chipName);

class ChipFileCommands {
  public:
    ChipFileCommands(FormControls& form, DeviceTreeModel& tree, ConfigCommands& config,
                     ConfigFileCommands& configFiles, FileChooser& files, ProfileStore& store,
                     QuestionAsker& questions);

    // Reads the chip, asks for a .cfg file and compares; the result and each differing field are
    // on the status line and told in a message.
    CommandResult OnVerifyConfig();
    // Asks for a file (the chip's name proposed, ".bin" added), reads the chip and saves its
    // record there.
    CommandResult OnBackupConfig();
    // Asks for a backup, checks it against the chip, asks whether to replace the chip's
    // configuration, reads the chip (the record before) and writes the backup's record.
    CommandResult OnRestoreConfig();

    const VerifyReport& LastVerify() const { return verify_; }
    // The record the chip held before the last restore that got as far as writing; empty when
    // none did.
    const std::vector<std::uint8_t>& RecordBeforeRestore() const { return beforeRestore_; }

  private:
    FormControls& form_;
    DeviceTreeModel& tree_;
    ConfigCommands& config_;
    ConfigFileCommands& configFiles_;
    FileChooser& files_;
    ProfileStore& store_;
    QuestionAsker& questions_;
    VerifyReport verify_;
    std::vector<std::uint8_t> beforeRestore_;
};

}  // namespace lorvane
