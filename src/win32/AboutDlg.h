// SPDX-License-Identifier: Apache-2.0
// CAboutDlg: the About dialog (template 100), shown modally by the system menu's About item and by
// the toolbar's About button.
#pragma once

#include <windows.h>

namespace lorvane::win32 {

class CAboutDlg {
  public:
    // Runs the dialog modally over `owner` until its OK button (or Esc, or its close box) ends it.
    static void DoModal(HWND owner);
};

}  // namespace lorvane::win32
