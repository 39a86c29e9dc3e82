// SPDX-License-Identifier: Apache-2.0
// The main dialog at the DPI of the monitor it is on. The program is per-monitor DPI aware (v2):
// when the dialog is moved to a monitor of another DPI, Windows sends WM_DPICHANGED with the new
// DPI and a suggested window rectangle, and the dialog has to take that rectangle, lay its
// controls out anew and draw its texts in a font of the new size. Windows 10 1703's dialog
// manager would do part of it on its own; that is turned off, so that the one rule here holds on
// every version and the toolbar, which the template does not hold, is rebuilt beside it.
#pragma once

// windows.h first: the other Windows headers need its types.
#include <windows.h>

namespace lorvane::win32 {

class DialogDpi {
  public:
    // Takes the dialog's DPI and font as the template made them.
    explicit DialogDpi(HWND dialog);
    ~DialogDpi();
    DialogDpi(const DialogDpi&) = delete;
    DialogDpi& operator=(const DialogDpi&) = delete;

    UINT Dpi() const { return dpi_; }
    // Moves the dialog to `suggested`, moves and sizes each of its controls in the ratio of the
    // new DPI to the old one, and gives the dialog and its controls the template's font at the
    // new DPI. The toolbar is the caller's: taken down before, built for `dpi` afterwards.
    void Change(UINT dpi, const RECT& suggested);

  private:
    HWND dialog_;
    UINT dpi_;
    // The template's font and the DPI it was made for; the font made for the current DPI (none
    // while the template's serves).
    LOGFONTW templateFont_{};
    UINT templateDpi_;
    HFONT font_ = nullptr;
};

}  // namespace lorvane::win32
