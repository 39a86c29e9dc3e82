// SPDX-License-Identifier: Apache-2.0
// The toolbar along the top of the main dialog: five buttons with 32 x 32 icons and their texts
// (refresh devices, load and save configuration, device manager, About), separated by separators,
// whose clicks reach the dialog as WM_COMMAND with the button's command id.
#pragma once

// windows.h first: the other Windows headers need its types.
#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string_view>

namespace lorvane::win32 {

// The toolbar's control id, at the start of the control bars' id range.
inline constexpr int kToolbarId = 0xE800;

// The text (UTF-8, in the program's language) of the button with that command id, also its
// tooltip; empty for any other id.
std::optional<std::string_view> ToolbarText(int commandId);

// Creates the toolbar and its image list (which the toolbar keeps until it is destroyed), sized
// for `dpi`; null when the toolbar window cannot be created.
HWND CreateToolbar(HWND dialog, HIMAGELIST& images, UINT dpi);

}  // namespace lorvane::win32
