// SPDX-License-Identifier: Apache-2.0
// The field help texts of the form's controls, in Chinese and in English.
#include "core/form/FieldHelpTexts.h"

#include <array>

namespace lorvane {

namespace {

enum class FieldHelpAction {
    ShowText,   // replace the pane's text with the row's text
    EmptyText,  // empty the pane
    KeepText,   // leave the pane as it is (the pane itself)
};

struct FieldHelpRow {
    std::array<ControlId, 2> controls;  // kNoControlId fills an unused place
    FieldHelpAction action;
    const char* chinese;  // UTF-8
    const char* english;
};

// Rows in the order in which a control is looked up; a control without a row empties the pane.
constexpr FieldHelpRow kFieldHelpRows[] = {
    {{ControlIds::kVidEdit, ControlIds::kPidEdit},
     FieldHelpAction::ShowText,
     "芯片的USB厂商ID和产品ID。修改ID需要同步更改Windows驱动中的inf文件，然后重新安装驱动。对于Linu"
     "x系统，需要将新的ID添加到驱动支持的ID列表中。如果仅使用系统内置CDC驱动，则无需修改驱动。",
     "USB vendor ID and product ID of the chip. Changing to a custom VID and/or PID will require "
     "the .inf files within the Windows driver to be changed in order to install the device.For "
     "Linux, the new ID should be added to the list of IDs supported by the driver. If customers "
     "only use the built-in CDC driver, there is no need to modify the driver."},
    {{ControlIds::kBcdDeviceEdit, kNoControlId},
     FieldHelpAction::ShowText,
     "USB设备版本号，以BCD码的形式表示。",
     "USB device release number, expressed in BCD code."},
    {{ControlIds::kMaxPowerEdit, kNoControlId},
     FieldHelpAction::ShowText,
     "设备连接时可从USB总线获取的最大电流，最大值500mA。如果设备是自供电则该数值无效。",
     "The max current drawn through the USB port which is up to 500mA when the device is "
     "connected. If this is a true self powered device then leave the field blank. Maximum value "
     "500mA."},
    {{ControlIds::kPowerModeCombo, kNoControlId},
     FieldHelpAction::ShowText,
     "Bus-Powered表示该设备从USB总线取电，最高500mA。Self-"
     "Powered表示设备为自供电，即不需要从USB总线取电。",
     "Bus-Powered consume upto a maximum of 500mA from the USB port.Self-Powered indicates that "
     "the device is self-powered."},
    {{ControlIds::kWakeupCombo, kNoControlId},
     FieldHelpAction::ShowText,
     "远程唤醒功能可以让芯片在USB挂起（睡眠）状态下唤醒处于睡眠状态的PC或其他主机。",
     "Resume a PC or other USB hosts from the USB suspend (sleep) state."},
    {{ControlIds::kFlowControlCheck, kNoControlId}, FieldHelpAction::EmptyText, "", ""},
    {{ControlIds::kManufacturerCheck, ControlIds::kManufacturerEdit},
     FieldHelpAction::ShowText,
     "厂商字符串信息。",
     "Manufacturer string which cannot be more than 40 characters."},
    {{ControlIds::kProductCheck, ControlIds::kProductEdit},
     FieldHelpAction::ShowText,
     "产品字符串信息。",
     "Product string which cannot be more than 40 characters."},
    {{ControlIds::kSerialCheck, ControlIds::kSerialEdit},
     FieldHelpAction::ShowText,
     "芯片串行序列号。支持USB配置的每个芯片出厂时内置了唯一串行序列号，可以使用出厂默认序列号也可以"
     "修改该序列号，Auto SN可实现当前芯片配置成功后序列号自动+1，Fixed SN则为固定序列号。",
     "Serial Number which cannot be more than 24 characters.Each chip that supports USB "
     "configuration has a unique serial number built in. You can use the factory default serial "
     "number or modify it manually. Auto SN can realize that the serial number automatically +1 "
     "after the current chip is successfully configured, Fixed SN means that the serial number is "
     "fixed."},
    {{ControlIds::kHelpPane, kNoControlId}, FieldHelpAction::KeepText, "", ""},
};

// The row of the control; null for every control without one, whose release empties the pane.
const FieldHelpRow* FieldHelpFor(ControlId control) {
    if (control == kNoControlId)
        return nullptr;
    for (const FieldHelpRow& row : kFieldHelpRows) {
        for (const ControlId id : row.controls) {
            if (id == control)
                return &row;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<std::string_view> FieldHelpPaneText(ControlId control,
                                                  std::uint16_t systemLanguageId) {
    const FieldHelpRow* row = FieldHelpFor(control);
    if (!row)
        return "";
    switch (row->action) {
        case FieldHelpAction::ShowText:
            return systemLanguageId == kChinesePrcLanguageId ? row->chinese : row->english;
        case FieldHelpAction::EmptyText:
            return "";
        case FieldHelpAction::KeepText:
            break;
    }
    return std::nullopt;
}

}  // namespace lorvane
