// SPDX-License-Identifier: Apache-2.0
// Choosing and showing the field help from the message loop.
#include "win32/FieldHelp.h"

#include "core/form/ControlIds.h"
#include "core/form/FieldHelpTexts.h"
#include "win32/WinText.h"

namespace lorvane::win32 {

namespace {

bool IsComboBox(HWND window) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, static_cast<int>(std::size(className)));
    return lstrcmpiW(className, L"ComboBox") == 0;
}

// A key release, a left-button release, or a left press on a combo box itself (its drop-down
// arrow): that press opens the list, which captures the mouse and takes the release, so the combo
// box never sees one.
bool IsHelpMessage(const MSG& message) {
    return message.message == WM_KEYUP || message.message == WM_LBUTTONUP ||
           (message.message == WM_LBUTTONDOWN && IsComboBox(message.hwnd));
}

// The control of the dialog that is the message's own target; kNoControlId for the dialog, any
// other window, and a window inside a control (such as a combo box's edit field).
ControlId TargetControl(HWND dialog, HWND target) {
    if (target == nullptr || GetParent(target) != dialog)
        return kNoControlId;
    return GetDlgCtrlID(target);
}

}  // namespace

void PreTranslateFieldHelp(HWND dialog, const MSG& message, std::uint16_t systemLanguageId) {
    if (!IsHelpMessage(message))
        return;
    // Only the dialog itself and the windows inside it: not the About dialog, a file dialog or a
    // message box.
    if (message.hwnd != dialog && !IsChild(dialog, message.hwnd))
        return;
    if (const std::optional<std::string_view> text =
            FieldHelpPaneText(TargetControl(dialog, message.hwnd), systemLanguageId))
        SetWindowTextW(GetDlgItem(dialog, ControlIds::kHelpPane), WideFromUtf8(*text).c_str());
}

}  // namespace lorvane::win32
