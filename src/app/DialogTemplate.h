// SPDX-License-Identifier: Apache-2.0
// The dialog templates: the main dialog's size and every control with its id, kind, text, styles
// and rectangle in dialog units. CLorvaneDlg creates its widgets from this one table.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "app/DialogUnits.h"
#include "core/form/ControlIds.h"
#include "core/form/Messages.h"

namespace lorvane {

// The kind of widget a template row creates; named apart from the form table's ControlKind
// (core/form/FormLabels.h), which has other kinds, so that one file can use both.
enum class WidgetKind { TreeView, Label, Icon, Edit, ComboBox, CheckBox, Button, GroupBox };

// The window styles the controls use, as flags.
enum ControlStyle : unsigned {
    kNoStyle = 0,
    kBordered = 1u << 0,
    kTreeButtonsAndLines = 1u << 1,  // expand buttons, lines, lines at the root
    kShowSelectionAlways = 1u << 2,
    kNoHorizontalScroll = 1u << 3,
    kMultiLine = 1u << 4,
    kReadOnly = 1u << 5,
    kVerticalScroll = 1u << 6,
    kAutoCheck = 1u << 8,
    kTabStop = 1u << 9,
};

// How a control follows the window when the window is larger than its template: the parts of the
// extra width and height by which it moves and grows, in halves (0 none, 1 half, 2 all of it). The
// dump and help panes share the extra height; what lies below each pane moves with it.
struct Stretch {
    int moveX = 0;
    int growX = 0;
    int moveY = 0;
    int growY = 0;
};

struct ControlTemplate {
    ControlId id;
    WidgetKind kind;
    std::string_view text;  // UTF-8
    unsigned styles;
    DialogRect place;
    // Where the text shown differs by language: its message, shown instead of `text`.
    std::optional<MessageId> message = std::nullopt;
    Stretch stretch = {};
};

// The main dialog's size, which is also the smallest the window may be made.
inline constexpr int kMainDialogWidth = 507;
inline constexpr int kMainDialogHeight = 311;

// Controls in creation order, which is also the tab order.
std::span<const ControlTemplate> MainDialogControls();

}  // namespace lorvane
