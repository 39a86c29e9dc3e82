// SPDX-License-Identifier: Apache-2.0
// CDevicesDlg: the Devices window of the device-manager command (template IDD_DEVICES), a window
// of its own beside the main dialog. It lists the system's USB devices with their serial ports,
// and the serial ports that no USB device carries, as the backend lists them (on the bench: the
// bench's devices), in a list view whose port rows are indented under their device. On the real
// system a button opens Windows' Device Manager as well.
#pragma once

#include <windows.h>

#include "platform/Backend.h"

namespace lorvane::win32 {

class CDevicesDlg {
  public:
    explicit CDevicesDlg(platform::Backend& backend);
    ~CDevicesDlg();
    CDevicesDlg(const CDevicesDlg&) = delete;
    CDevicesDlg& operator=(const CDevicesDlg&) = delete;

    // Lists the present devices and ports anew and shows the window in front, creating it owned by
    // `owner` the first time. Closing it (Esc, the close box) hides it.
    void Show(HWND owner);
    // The window; null before the first Show and once its owner is gone.
    HWND Window() const { return m_hWnd; }

  private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OpenSystemDeviceManager();
    void OnInitDialog();
    void Reload();
    // The list takes the client area but the button row along the bottom.
    void LayOut();

    platform::Backend& m_backend;
    HWND m_hWnd = nullptr;
};

}  // namespace lorvane::win32
