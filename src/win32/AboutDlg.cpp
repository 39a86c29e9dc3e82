// SPDX-License-Identifier: Apache-2.0
// The About dialog.
#include "win32/AboutDlg.h"

#include "core/form/Messages.h"
#include "win32/ResourceIds.h"
#include "win32/WinText.h"

namespace lorvane::win32 {

namespace {

// Runs a modal dialog from a template and fills in its texts at run time. DoModal blocks in the
// dialog manager, which calls AboutProc; WM_INITDIALOG sets the caption and texts through
// ShowTexts before the dialog appears, and OK or cancel ends it.
void SetText(HWND dialog, int id, const std::string& text) {
    SetDlgItemTextW(dialog, id, WideFromUtf8(text).c_str());
}

// The texts in the language the program runs in.
void ShowTexts(HWND dialog) {
    SetWindowTextW(dialog, WideMessage(MessageId::AboutCaption).c_str());
    SetText(dialog, IDC_ABOUT_VERSION, MessageText(MessageId::AboutVersion, {LORVANE_VERSION}));
    SetText(dialog, IDC_ABOUT_DESCRIPTION, MessageText(MessageId::AboutDescription));
    SetText(dialog, IDC_ABOUT_PLATFORM, MessageText(MessageId::AboutPlatformWindows));
    SetText(dialog, IDOK, MessageText(MessageId::OkButton));
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG:
            ShowTexts(dialog);
            // TRUE lets the dialog manager set the initial focus itself.
            return TRUE;
        case WM_COMMAND:
            // Esc and the close box arrive as IDCANCEL, through the dialog manager's own handling.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            break;
        default:
            break;
    }
    return FALSE;
}

}  // namespace

void CAboutDlg::DoModal(HWND owner) {
    // The template is looked up in the module that created the owner, so `owner` must be a window
    // of the module holding IDD_ABOUTBOX.
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_ABOUTBOX), owner, AboutProc, 0);
}

}  // namespace lorvane::win32
