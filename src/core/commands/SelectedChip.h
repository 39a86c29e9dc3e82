// SPDX-License-Identifier: Apache-2.0
// The selection checks that every command working on the selected device starts with: no valid
// tree selection, and a chip that does not support configuration.
#pragma once

#include "core/discovery/DeviceTree.h"
#include "core/form/CommandOutcome.h"
#include "core/form/FormControls.h"
#include "core/record/ChipProperty.h"

namespace lorvane {

struct ChipCheck {
    // The selected device, its chip identified; null when the check failed: `failure` then tells
    // why, and it is on the status line.
    const DeviceRecord* device = nullptr;
    Outcome failure = Outcome::InvalidSelection;
};

// The selected device's chip; no chip after showing "无效的选择".
ChipCheck SelectedChip(FormControls& form, DeviceTreeModel& tree);
// The selected device's chip when it supports configuration; otherwise no chip after showing
// "无效的选择", why no port of the device opened for identification, or "<chip name>芯片不支持配置"
// (the chip's Latin-1 name converted to UTF-8).
ChipCheck ConfigurableSelectedChip(FormControls& form, DeviceTreeModel& tree);

}  // namespace lorvane
