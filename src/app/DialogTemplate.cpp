// SPDX-License-Identifier: Apache-2.0
// The main dialog's control table.
#include "app/DialogTemplate.h"

#include "core/form/FormLabels.h"

namespace lorvane {

namespace {

// The text the form table gives the control: an edit's label, a check box's or a button's
// caption. The window and the command-line tool show the same words.
constexpr std::string_view LabelOf(ControlId id) {
    const std::optional<LabelledControl> entry = FindLabelledControl(id);
    return entry ? entry->label : std::string_view();
}

// The message of the control's text where it differs by language.
constexpr std::optional<MessageId> MessageOf(ControlId id) {
    const std::optional<LabelledControl> entry = FindLabelledControl(id);
    return entry ? entry->text : std::nullopt;
}

constexpr unsigned kEditStyles = kBordered | kTabStop;
// Drop-down lists without an edit field: a typed text would show one thing and write another.
constexpr unsigned kComboStyles = kVerticalScroll | kTabStop;
constexpr unsigned kCheckStyles = kAutoCheck | kTabStop;

constexpr Stretch kGrowsDown{0, 0, 0, 2};
constexpr Stretch kGrowsAcross{0, 2, 0, 0};
constexpr Stretch kFollowsTheRightEdge{2, 0, 0, 0};
// The dump pane takes the upper half of the extra height, the help pane the lower half.
constexpr Stretch kUpperPane{0, 2, 0, 1};
constexpr Stretch kBelowTheUpperPane{0, 0, 1, 0};
constexpr Stretch kBelowTheUpperPaneAtTheRight{2, 0, 1, 0};
constexpr Stretch kLowerPane{0, 2, 1, 1};
constexpr Stretch kAlongTheBottom{0, 2, 2, 0};

constexpr ControlTemplate kControls[] = {
    {ControlIds::kDeviceTree,
     WidgetKind::TreeView,
     "",
     kBordered | kTreeButtonsAndLines | kShowSelectionAlways | kNoHorizontalScroll | kTabStop,
     {0, 33, 190, 258},
     std::nullopt,
     kGrowsDown},
    {kNoControlId, WidgetKind::Label, LabelOf(ControlIds::kVidEdit), kNoStyle, {201, 38, 43, 8}},
    {ControlIds::kVidEdit, WidgetKind::Edit, "", kEditStyles, {245, 34, 50, 14}},
    {kNoControlId, WidgetKind::Label, LabelOf(ControlIds::kPidEdit), kNoStyle, {300, 38, 44, 8}},
    {ControlIds::kPidEdit, WidgetKind::Edit, "", kEditStyles, {346, 34, 55, 14}},
    {1026, WidgetKind::Label, LabelOf(ControlIds::kBcdDeviceEdit), kNoStyle, {406, 38, 43, 8}},
    {ControlIds::kBcdDeviceEdit, WidgetKind::Edit, "", kEditStyles, {453, 34, 50, 14}},
    {kNoControlId,
     WidgetKind::Label,
     LabelOf(ControlIds::kMaxPowerEdit),
     kNoStyle,
     {193, 55, 51, 8}},
    {ControlIds::kMaxPowerEdit, WidgetKind::Edit, "", kEditStyles, {245, 52, 50, 14}},
    {1028, WidgetKind::Label, LabelOf(ControlIds::kPowerModeCombo), kNoStyle, {303, 55, 40, 8}},
    {ControlIds::kPowerModeCombo, WidgetKind::ComboBox, "", kComboStyles, {346, 53, 55, 92}},
    {1027, WidgetKind::Label, LabelOf(ControlIds::kWakeupCombo), kNoStyle, {405, 55, 47, 8}},
    {ControlIds::kWakeupCombo, WidgetKind::ComboBox, "", kComboStyles, {453, 53, 50, 92}},
    {ControlIds::kFlowControlCheck,
     WidgetKind::CheckBox,
     LabelOf(ControlIds::kFlowControlCheck),
     kCheckStyles,
     {197, 69, 124, 10},
     MessageOf(ControlIds::kFlowControlCheck)},
    {ControlIds::kManufacturerCheck,
     WidgetKind::CheckBox,
     LabelOf(ControlIds::kManufacturerCheck),
     kCheckStyles,
     {197, 83, 78, 10}},
    {ControlIds::kManufacturerEdit,
     WidgetKind::Edit,
     "",
     kEditStyles,
     {197, 97, 302, 12},
     std::nullopt,
     kGrowsAcross},
    {ControlIds::kProductCheck,
     WidgetKind::CheckBox,
     LabelOf(ControlIds::kProductCheck),
     kCheckStyles,
     {197, 113, 61, 10}},
    {ControlIds::kProductEdit,
     WidgetKind::Edit,
     "",
     kEditStyles,
     {197, 127, 302, 12},
     std::nullopt,
     kGrowsAcross},
    {ControlIds::kSerialCheck,
     WidgetKind::CheckBox,
     LabelOf(ControlIds::kSerialCheck),
     kCheckStyles,
     {197, 143, 53, 10}},
    {ControlIds::kAutoIncrementCheck,
     WidgetKind::CheckBox,
     LabelOf(ControlIds::kAutoIncrementCheck),
     kCheckStyles,
     {438, 143, 50, 10},
     MessageOf(ControlIds::kAutoIncrementCheck),
     kFollowsTheRightEdge},
    {ControlIds::kSerialEdit,
     WidgetKind::Edit,
     "",
     kEditStyles,
     {197, 157, 302, 12},
     std::nullopt,
     kGrowsAcross},
    {ControlIds::kDumpPane,
     WidgetKind::Edit,
     "",
     kBordered | kMultiLine | kReadOnly | kVerticalScroll | kTabStop,
     {197, 171, 302, 38},
     std::nullopt,
     kUpperPane},
    {ControlIds::kReadButton,
     WidgetKind::Button,
     LabelOf(ControlIds::kReadButton),
     kTabStop,
     {214, 212, 50, 14},
     MessageOf(ControlIds::kReadButton),
     kBelowTheUpperPane},
    {ControlIds::kWriteButton,
     WidgetKind::Button,
     LabelOf(ControlIds::kWriteButton),
     kTabStop,
     {275, 212, 50, 14},
     MessageOf(ControlIds::kWriteButton),
     kBelowTheUpperPane},
    {ControlIds::kRestoreButton,
     WidgetKind::Button,
     LabelOf(ControlIds::kRestoreButton),
     kTabStop,
     {339, 212, 50, 14},
     MessageOf(ControlIds::kRestoreButton),
     kBelowTheUpperPane},
    {ControlIds::kGenerateDriverButton,
     WidgetKind::Button,
     LabelOf(ControlIds::kGenerateDriverButton),
     kTabStop,
     {428, 212, 50, 14},
     MessageOf(ControlIds::kGenerateDriverButton),
     kBelowTheUpperPaneAtTheRight},
    {ControlIds::kHelpPane,
     WidgetKind::Edit,
     "",
     kBordered | kMultiLine | kReadOnly | kTabStop,
     // Inside the form: from the left edge of its edits to the right edge of its widest row.
     {197, 229, 306, 62},
     std::nullopt,
     kLowerPane},
    {kNoControlId,
     WidgetKind::GroupBox,
     "",
     kNoStyle,
     {0, 293, 506, 17},
     std::nullopt,
     kAlongTheBottom},
    // The status line starts with the ready message, which the dialog puts in through the form.
    {ControlIds::kStatusLine,
     WidgetKind::Label,
     "",
     kNoStyle,
     {6, 299, 422, 8},
     std::nullopt,
     kAlongTheBottom},
};

}  // namespace

std::span<const ControlTemplate> MainDialogControls() {
    return kControls;
}

}  // namespace lorvane
