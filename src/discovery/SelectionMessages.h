// The messages that every command working on the selected device shows: no valid tree selection,
// and a chip that does not support configuration.
#pragma once

#include "dialog/FormControls.h"
#include "discovery/ChipProperty.h"

namespace lorvane {

inline constexpr const char* kInvalidSelectionMessage = "无效的选择";
inline constexpr const char* kChipNotConfigurableFormat = "%s芯片不支持配置";

// Shows "无效的选择" on the status line.
void ReportInvalidSelection(FormControls& form);
// Shows "<chip name>芯片不支持配置", the chip's Latin-1 name converted to UTF-8.
void ReportChipNotConfigurable(FormControls& form, const ChipProperty& chip);

}  // namespace lorvane
