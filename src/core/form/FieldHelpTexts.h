// The field help table: for each control of the form, the text the help pane shows when the user
// clicks the control or releases a key in it, in Chinese and in English. Both windows (Qt and
// Win32) show it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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

// The system language (Chinese, PRC) whose field help is the Chinese text; every other system
// language gets the English one.
inline constexpr std::uint16_t kChinesePrcLanguageId = 0x0804;

// The row of the control; null for every control without one, whose release empties the pane.
const FieldHelpRow* FieldHelpFor(ControlId control);

// What the help pane shows after the user clicks `control` or releases a key in it, on a system of
// that language id: the pane's new text (empty to empty it), or nothing when it keeps its text.
std::optional<std::string_view> FieldHelpPaneText(ControlId control,
                                                  std::uint16_t systemLanguageId);

}  // namespace lorvane
