// The selection checks that every command working on the selected device starts with, and their
// messages: no valid tree selection, and a chip that does not support configuration.
#pragma once

#include "core/discovery/DeviceTree.h"
#include "core/form/FormControls.h"
#include "core/record/ChipProperty.h"

namespace lorvane {

inline constexpr const char* kInvalidSelectionMessage = "无效的选择";
inline constexpr const char* kChipNotConfigurableFormat = "%s芯片不支持配置";

// The selected device's chip; nullptr after showing "无效的选择" on the status line.
const ChipProperty* SelectedChip(FormControls& form, DeviceTreeModel& tree);
// The selected device's chip when it supports configuration; otherwise nullptr after showing
// "无效的选择" or "<chip name>芯片不支持配置" (the chip's Latin-1 name converted to UTF-8).
const ChipProperty* ConfigurableSelectedChip(FormControls& form, DeviceTreeModel& tree);

}  // namespace lorvane
