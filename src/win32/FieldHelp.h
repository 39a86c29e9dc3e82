// SPDX-License-Identifier: Apache-2.0
// The field help: the message loop hands every queued message to PreTranslateFieldHelp before
// dispatching it. A left-button release or a key release whose target is one of the form's
// controls shows that control's help text in the help pane (1001); on any other window of the
// dialog it empties the pane. The message itself always goes on to its window unchanged.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lorvane::win32 {

// `systemLanguageId`: the system's language id, which chooses the texts' language.
void PreTranslateFieldHelp(HWND dialog, const MSG& message, std::uint16_t systemLanguageId);

}  // namespace lorvane::win32
