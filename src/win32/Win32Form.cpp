// SPDX-License-Identifier: Apache-2.0
// The form over the dialog's controls.
#include "win32/Win32Form.h"

#include "core/form/EditLimits.h"
#include "win32/WinText.h"

namespace lorvane::win32 {

namespace {

// The form's edits hold Latin-1 texts; every other control (panes, status line, labels, buttons)
// UTF-8.
bool HoldsLatin1(ControlId id) {
    return EditLimitOf(id).has_value();
}

}  // namespace

std::string Win32Form::Text(ControlId id) const {
    const HWND control = GetDlgItem(dialog_, id);
    if (!control)
        return {};
    const std::wstring text = WindowText(control);
    return HoldsLatin1(id) ? Latin1FromWide(text) : Utf8FromWide(text);
}

void Win32Form::SetText(ControlId id, std::string_view text) {
    // EM_LIMITTEXT binds typing only: a text the program puts in is never cut.
    const std::wstring wide = HoldsLatin1(id) ? WideFromLatin1(text) : WideFromUtf8(text);
    SetDlgItemTextW(dialog_, id, wide.c_str());
}

bool Win32Form::Checked(ControlId id) const {
    return IsDlgButtonChecked(dialog_, id) == BST_CHECKED;
}

void Win32Form::SetChecked(ControlId id, bool checked) {
    CheckDlgButton(dialog_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool Win32Form::Enabled(ControlId id) const {
    const HWND control = GetDlgItem(dialog_, id);
    return control && IsWindowEnabled(control);
}

void Win32Form::SetEnabled(ControlId id, bool enabled) {
    if (const HWND control = GetDlgItem(dialog_, id))
        EnableWindow(control, enabled);
}

int Win32Form::ComboSelection(ControlId id) const {
    // CB_ERR (-1) when the user has typed a text of their own into the combo's edit field.
    return static_cast<int>(SendDlgItemMessageW(dialog_, id, CB_GETCURSEL, 0, 0));
}

void Win32Form::SetComboSelection(ControlId id, int index) {
    SendDlgItemMessageW(dialog_, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

}  // namespace lorvane::win32
