// The field help table: for each control of the form, the text the help pane shows when the user
// clicks the control or releases a key in it, in Chinese and in English. Both windows (Qt and
// Win32) show it.
#pragma once

#include <array>

#include "core/form/ControlIds.h"

namespace lorvane {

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

// The row of the control; null for every control without one, whose release empties the pane.
const FieldHelpRow* FieldHelpFor(ControlId control);

}  // namespace lorvane
