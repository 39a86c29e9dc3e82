// The main dialog's control table.
#include "app/DialogTemplate.h"

namespace lorvane {

namespace {

constexpr unsigned kEditStyles = kBordered | kTabStop;
constexpr unsigned kComboStyles = kDropDownWithEdit | kVerticalScroll | kTabStop;
constexpr unsigned kCheckStyles = kAutoCheck | kTabStop;

constexpr ControlTemplate kControls[] = {
    {ControlIds::kDeviceTree,
     ControlKind::TreeView,
     "",
     kBordered | kTreeButtonsAndLines | kShowSelectionAlways | kNoHorizontalScroll | kTabStop,
     {0, 33, 190, 258}},
    {kNoControlId, ControlKind::Label, "Vendor ID 0x", kNoStyle, {201, 38, 43, 8}},
    {ControlIds::kVidEdit, ControlKind::Edit, "", kEditStyles, {245, 34, 50, 14}},
    {kNoControlId, ControlKind::Label, "Product ID 0x", kNoStyle, {300, 38, 44, 8}},
    {ControlIds::kPidEdit, ControlKind::Edit, "", kEditStyles, {346, 34, 55, 14}},
    {1026, ControlKind::Label, "bcdDevice 0x", kNoStyle, {406, 38, 43, 8}},
    {ControlIds::kBcdDeviceEdit, ControlKind::Edit, "", kEditStyles, {453, 34, 50, 14}},
    {kNoControlId, ControlKind::Label, "Max Power(mA)", kNoStyle, {193, 55, 51, 8}},
    {ControlIds::kMaxPowerEdit, ControlKind::Edit, "", kEditStyles, {245, 52, 50, 14}},
    {1028, ControlKind::Label, "Power Mode", kNoStyle, {303, 55, 40, 8}},
    {ControlIds::kPowerModeCombo, ControlKind::ComboBox, "", kComboStyles, {346, 53, 55, 92}},
    {1027, ControlKind::Label, "WakeupEnable", kNoStyle, {405, 55, 47, 8}},
    {ControlIds::kWakeupCombo, ControlKind::ComboBox, "", kComboStyles, {453, 53, 50, 92}},
    {ControlIds::kFlowControlCheck,
     ControlKind::CheckBox,
     "CDC模式下启用(CTS/RTS)硬件流控",
     kCheckStyles,
     {197, 69, 124, 10}},
    {ControlIds::kManufacturerCheck,
     ControlKind::CheckBox,
     "Manufacturer String",
     kCheckStyles,
     {197, 83, 78, 10}},
    {ControlIds::kManufacturerEdit, ControlKind::Edit, "", kEditStyles, {197, 97, 302, 12}},
    {ControlIds::kProductCheck,
     ControlKind::CheckBox,
     "Product String",
     kCheckStyles,
     {197, 113, 61, 10}},
    {ControlIds::kProductEdit, ControlKind::Edit, "", kEditStyles, {197, 127, 302, 12}},
    {ControlIds::kSerialCheck,
     ControlKind::CheckBox,
     "Serial String",
     kCheckStyles,
     {197, 143, 53, 10}},
    {ControlIds::kAutoIncrementCheck,
     ControlKind::CheckBox,
     "序列号自增",
     kCheckStyles,
     {438, 143, 50, 10}},
    {ControlIds::kSerialEdit, ControlKind::Edit, "", kEditStyles, {197, 157, 302, 12}},
    {ControlIds::kDumpPane,
     ControlKind::Edit,
     "",
     kBordered | kMultiLine | kReadOnly | kVerticalScroll | kTabStop,
     {197, 171, 302, 38}},
    {ControlIds::kReadButton, ControlKind::Button, "读取配置", kTabStop, {214, 212, 50, 14}},
    {ControlIds::kWriteButton, ControlKind::Button, "写入配置", kTabStop, {275, 212, 50, 14}},
    {ControlIds::kRestoreButton, ControlKind::Button, "恢复默认值", kTabStop, {339, 212, 50, 14}},
    {ControlIds::kGenerateDriverButton,
     ControlKind::Button,
     "生成新驱动",
     kTabStop,
     {428, 212, 50, 14}},
    {ControlIds::kHelpPane,
     ControlKind::Edit,
     "",
     kBordered | kMultiLine | kReadOnly | kTabStop,
     {199, 229, 308, 62}},
    {kNoControlId, ControlKind::GroupBox, "", kNoStyle, {0, 293, 506, 17}},
    // The status line starts with the ready message, which the dialog puts in through the form.
    {ControlIds::kStatusLine, ControlKind::Label, "", kNoStyle, {6, 299, 422, 8}},
};

}  // namespace

std::span<const ControlTemplate> MainDialogControls() {
    return kControls;
}

}  // namespace lorvane
