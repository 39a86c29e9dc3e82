// SPDX-License-Identifier: Apache-2.0
// The field help table: for each control of the form, the text the help pane shows when the user
// clicks the control or releases a key in it, in Chinese and in English. Both windows (Qt and
// Win32) show it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/form/ControlIds.h"

namespace lorvane {

// The system language (Chinese, PRC) whose field help is the Chinese text; every other system
// language gets the English one.
inline constexpr std::uint16_t kChinesePrcLanguageId = 0x0804;

// What the help pane shows after the user clicks `control` or releases a key in it, on a system of
// that language id: the pane's new text (empty to empty it), or nothing when it keeps its text.
std::optional<std::string_view> FieldHelpPaneText(ControlId control,
                                                  std::uint16_t systemLanguageId);

}  // namespace lorvane
