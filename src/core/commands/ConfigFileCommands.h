// SPDX-License-Identifier: Apache-2.0
// The Save and Load configuration commands: the form to a .cfg file and back, without the chip.
// The layout is the compact one for chip type 0x20 only; neither command looks at whether the chip
// supports configuration, and neither touches the device's own configuration records.
#pragma once

#include <string>

#include "core/commands/FileChooser.h"
#include "core/discovery/DeviceTree.h"
#include "core/form/CommandOutcome.h"
#include "core/form/FormControls.h"
#include "core/profile/ProfileStore.h"

namespace lorvane {

class ConfigFileCommands {
  public:
    // `store`: the files the commands write and read (tests put a failing one in between).
    ConfigFileCommands(FormControls& form, DeviceTreeModel& tree, FileChooser& files,
                       ProfileStore& store);

    CommandResult OnSaveConfig();
    CommandResult OnLoadConfig();
    // Load, with the file's fields shown in `shown` instead of the form; the status line tells
    // the outcome as Load's does. `fileChipName`, when given, gets the chip name that the file's
    // ChipType key holds (UTF-8).
    CommandResult LoadConfigInto(FormControls& shown, std::string* fileChipName = nullptr);

  private:
    FormControls& form_;
    DeviceTreeModel& tree_;
    FileChooser& files_;
    ProfileStore& store_;
};

}  // namespace lorvane
