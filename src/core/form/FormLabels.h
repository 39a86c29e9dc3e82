// SPDX-License-Identifier: Apache-2.0
// The form's controls as a reader sees them, each under the label or caption the window shows for
// it, in the window's order: the edits, the combo boxes with their item texts in index order, the
// check boxes and the command buttons. The window's control table and combo boxes take their texts
// from this table, and the command-line tool prints the form by it. A label is the control's name,
// the same in every language (lorvane-cli's JSON names the controls by it); where the window's text
// differs by language, `text` names it in the message table.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/form/ControlIds.h"
#include "core/form/Messages.h"

namespace lorvane {

// The items of the two combo boxes, in index order; the form mapping stores the index.
inline constexpr std::array<std::string_view, 2> kPowerModeItems{"Bus-Powered", "Self-Powered"};
inline constexpr std::array<std::string_view, 2> kWakeupItems{"Disable", "Enable"};

enum class ControlKind { Edit, ComboBox, CheckBox, Button };

struct LabelledControl {
    std::string_view label;
    ControlKind kind;
    ControlId control;
    // The check box that switches an edit's string on and off; it carries the edit's label.
    std::optional<ControlId> checkBox = std::nullopt;
    // A combo box's items; empty for the other kinds.
    std::array<std::string_view, 2> comboItems{};
    // The text shown, when it is not the label in every language.
    std::optional<MessageId> text = std::nullopt;
};

inline constexpr LabelledControl kLabelledControls[] = {
    {"Vendor ID 0x", ControlKind::Edit, ControlIds::kVidEdit},
    {"Product ID 0x", ControlKind::Edit, ControlIds::kPidEdit},
    {"bcdDevice 0x", ControlKind::Edit, ControlIds::kBcdDeviceEdit},
    {"Max Power(mA)", ControlKind::Edit, ControlIds::kMaxPowerEdit},
    {"Power Mode", ControlKind::ComboBox, ControlIds::kPowerModeCombo, std::nullopt,
     kPowerModeItems},
    {"WakeupEnable", ControlKind::ComboBox, ControlIds::kWakeupCombo, std::nullopt, kWakeupItems},
    {"CDC模式下启用(CTS/RTS)硬件流控",
     ControlKind::CheckBox,
     ControlIds::kFlowControlCheck,
     std::nullopt,
     {},
     MessageId::FlowControlCheck},
    {"Manufacturer String", ControlKind::Edit, ControlIds::kManufacturerEdit,
     ControlIds::kManufacturerCheck},
    {"Product String", ControlKind::Edit, ControlIds::kProductEdit, ControlIds::kProductCheck},
    {"Serial String", ControlKind::Edit, ControlIds::kSerialEdit, ControlIds::kSerialCheck},
    {"序列号自增",
     ControlKind::CheckBox,
     ControlIds::kAutoIncrementCheck,
     std::nullopt,
     {},
     MessageId::AutoIncrementCheck},
    {"读取配置",
     ControlKind::Button,
     ControlIds::kReadButton,
     std::nullopt,
     {},
     MessageId::ReadButton},
    {"写入配置",
     ControlKind::Button,
     ControlIds::kWriteButton,
     std::nullopt,
     {},
     MessageId::WriteButton},
    {"恢复默认值",
     ControlKind::Button,
     ControlIds::kRestoreButton,
     std::nullopt,
     {},
     MessageId::RestoreButton},
    {"生成新驱动",
     ControlKind::Button,
     ControlIds::kGenerateDriverButton,
     std::nullopt,
     {},
     MessageId::GenerateDriverButton},
};

// The entry of the control, or of the edit whose check box it is; none for a control without one.
// A copy, not a pointer into the table: GCC's address sanitizer makes a comparison of a table
// address with null no constant expression, and the dialog template is built at compile time.
constexpr std::optional<LabelledControl> FindLabelledControl(ControlId control) {
    for (const LabelledControl& entry : kLabelledControls) {
        if (entry.control == control || entry.checkBox == control)
            return entry;
    }
    return std::nullopt;
}

// Whether the user's changes of the control (or of its check box) are edits of the record: not
// for the buttons, nor for the auto-increment box, which is no field of the record.
constexpr bool IsRecordField(const LabelledControl& entry) {
    return entry.kind != ControlKind::Button && entry.control != ControlIds::kAutoIncrementCheck;
}

// The text the window shows for the control, in the selected language.
inline std::string_view ShownLabel(const LabelledControl& entry) {
    return entry.text ? MessageTemplate(*entry.text) : entry.label;
}

}  // namespace lorvane
