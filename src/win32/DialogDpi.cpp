// SPDX-License-Identifier: Apache-2.0
// The main dialog's move to a monitor of another DPI (see DialogDpi.h).
#include "win32/DialogDpi.h"

#include <commctrl.h>

#include <iterator>

namespace lorvane::win32 {

namespace {

// SetDialogDpiChangeBehavior exists from Windows 10 1703 on: looked up at run time, so that the
// program still starts where it is missing (there the dialog manager does not scale either).
using SetDialogDpiChangeBehaviorFunction = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS,
                                                         DIALOG_DPI_CHANGE_BEHAVIORS);

void TurnOffDialogManagerScaling(HWND dialog) {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto turnOff =
        user32 ? reinterpret_cast<SetDialogDpiChangeBehaviorFunction>(
                     reinterpret_cast<void*>(GetProcAddress(user32, "SetDialogDpiChangeBehavior")))
               : nullptr;
    if (turnOff)
        turnOff(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

int Scaled(int value, UINT to, UINT from) {
    return MulDiv(value, static_cast<int>(to), static_cast<int>(from));
}

// The control's rectangle in the dialog's client area. A combo box's window holds its dropped-down
// list as well, which its window rectangle leaves out; moving it by that rectangle would shrink the
// list to nothing.
RECT ControlRect(HWND dialog, HWND control) {
    RECT frame{};
    wchar_t className[16] = {};
    GetClassNameW(control, className, static_cast<int>(std::size(className)));
    if (lstrcmpiW(className, WC_COMBOBOXW) == 0)
        SendMessageW(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&frame));
    else
        GetWindowRect(control, &frame);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
    return frame;
}

}  // namespace

DialogDpi::DialogDpi(HWND dialog)
    : dialog_(dialog), dpi_(GetDpiForWindow(dialog)), templateDpi_(dpi_) {
    TurnOffDialogManagerScaling(dialog);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    if (!font || !GetObjectW(font, sizeof templateFont_, &templateFont_))
        templateFont_ = LOGFONTW{};
}

DialogDpi::~DialogDpi() {
    if (font_)
        DeleteObject(font_);
}

void DialogDpi::Change(UINT dpi, const RECT& suggested) {
    if (dpi == 0 || dpi == dpi_)
        return;
    // Every position from the one before: a move there and back again ends where it started, to
    // the pixel rounding.
    for (HWND control = GetWindow(dialog_, GW_CHILD); control;
         control = GetWindow(control, GW_HWNDNEXT)) {
        const RECT from = ControlRect(dialog_, control);
        const int left = Scaled(from.left, dpi, dpi_);
        const int top = Scaled(from.top, dpi, dpi_);
        SetWindowPos(control, nullptr, left, top, Scaled(from.right, dpi, dpi_) - left,
                     Scaled(from.bottom, dpi, dpi_) - top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The font from the template's, so that rounding does not add up over several moves.
    if (templateFont_.lfHeight != 0) {
        LOGFONTW scaled = templateFont_;
        scaled.lfHeight = Scaled(templateFont_.lfHeight, dpi, templateDpi_);
        if (const HFONT font = CreateFontIndirectW(&scaled)) {
            SendMessageW(dialog_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            for (HWND control = GetWindow(dialog_, GW_CHILD); control;
                 control = GetWindow(control, GW_HWNDNEXT))
                SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
            if (font_)
                DeleteObject(font_);
            font_ = font;
        }
    }
    dpi_ = dpi;
    SetWindowPos(dialog_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace lorvane::win32
