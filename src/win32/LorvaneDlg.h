// SPDX-License-Identifier: Apache-2.0
// CLorvaneDlg: the main dialog (template 102). It fills the form, builds the toolbar, loads the
// port library and lists the devices, reading the last one; its dialog procedure routes every
// message of the message map: the core's commands to MainDialogCore, the device-manager command
// (the Devices window) and About, the system menu, painting and closing to itself. Its own message
// loop hands each message to the field help before dispatching it.
#pragma once

// windows.h first: the other Windows headers need its types.
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/dialog/MainDialogCore.h"
#include "core/production/ProductionStartup.h"
#include "platform/Backend.h"
#include "win32/DevicesDlg.h"
#include "win32/DialogDpi.h"
#include "win32/ProductionDlg.h"
#include "win32/Win32FileChooser.h"
#include "win32/Win32Form.h"
#include "win32/Win32QuestionAsker.h"
#include "win32/Win32TreeView.h"

namespace lorvane::win32 {

// The dialog's result when the port library cannot be loaded.
inline constexpr int kLibraryMissingResult = -1;

class CLorvaneDlg {
  public:
    // `productionStore` is the Production window's store as --store gives it (empty: the default
    // file).
    CLorvaneDlg(platform::Backend& backend, std::string productionStore);
    ~CLorvaneDlg();
    CLorvaneDlg(const CLorvaneDlg&) = delete;
    CLorvaneDlg& operator=(const CLorvaneDlg&) = delete;

    // Creates the dialog and runs it until it ends: IDCANCEL (Esc, the close box),
    // kLibraryMissingResult when the port library cannot be loaded. With `production` the
    // Production window opens beside it at once, as --production asks.
    int RunModal(const std::optional<ProductionStartup>& production = std::nullopt);

  private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    BOOL OnInitDialog();
    void ShowWindowTexts();
    void FillComboBoxes();
    // Whether a control's notification is the user's change of a field of the form (typed, picked
    // an item, checked a box).
    bool IsUserEdit(int controlId, int notification) const;
    // True when the dialog may end now: no edits not yet written or saved, or the user agreed to
    // drop them.
    bool MayClose();
    bool LoadPortLibrary();
    bool OnSysCommand(WPARAM command);
    bool OnPaint();
    void OnCommand(int commandId);
    void OnNotify(const NMHDR& header, LPARAM lParam);
    void OnDeviceChange(WPARAM eventCode, LPARAM data);
    void OnDeviceChangeNotice(DeviceChangeNotice notice);
    // On a bench its monitor's events; on the real system WM_DEVICECHANGE for USB devices.
    void RegisterDeviceNotifications();
    // The dialog whose keyboard handling a message of the loop gets: a window beside the main
    // dialog for its own controls, else the main dialog.
    HWND KeyboardDialogOf(const MSG& message) const;
    // Handles the messages that wait; false once WM_QUIT has come.
    bool DispatchWaitingMessages();
    void OnClose();
    // Moved to a monitor of another DPI: the dialog laid out anew at `dpi` in the suggested
    // rectangle, its toolbar built again for it.
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void OnDeviceManager();
    void OnAbout();
    void OnProductionMode();
    // While a station runs it owns the chips: the commands that work on a chip or the form are
    // held, and the tree's selection is not read.
    void SetStationRunning(bool running);
    // Runs the commands that wait for the chips, when the station has let go of them.
    void RunWaitingCommands();
    void EndDialog(int result);
    // Runs a command of the core under the wait cursor. A command that a running command causes
    // (the selection's read after a rebuild) runs at once; device changes that arrive meanwhile
    // (in a file dialog or a message box of the command) wait until it has ended.
    void RunCommand(const std::function<void()>& command);
    // Runs the command, then the device changes that came meanwhile; the caller holds the chips.
    void RunHoldingTheChips(const std::function<void()>& command);
    // Starts the timer of the looks for an arrived device's ports while the tree awaits them, and
    // stops it when it no longer does.
    void FollowArrivalWait();

    platform::Backend& m_backend;
    HWND m_hWnd = nullptr;
    HICON m_hIcon;
    HICON m_hSmallIcon;
    HWND m_toolBar = nullptr;
    HIMAGELIST m_toolImages = nullptr;
    std::unique_ptr<DialogDpi> m_dpi;
    std::uint16_t m_systemLanguageId = 0;
    std::unique_ptr<Win32Form> m_form;
    std::unique_ptr<Win32TreeView> m_treeView;
    std::unique_ptr<Win32FileChooser> m_files;
    Win32QuestionAsker m_questions;
    std::unique_ptr<PortLibrary> m_portLibrary;
    std::unique_ptr<MainDialogCore> m_core;
    std::unique_ptr<platform::HotplugMonitor> m_hotplugMonitor;
    // Made at their first opening.
    std::unique_ptr<CDevicesDlg> m_devices;
    std::unique_ptr<CProductionDlg> m_production;
    std::string m_productionStore;
    // Whoever talks to the chips holds it: a command of the dialog, or the running station while
    // it enumerates and while units are in hand.
    std::mutex m_chipAccess;
    bool m_stationRunning = false;
    // Commands that came while the station held the chips, run when it lets go.
    std::deque<std::function<void()>> m_waitingCommands;
    HDEVNOTIFY g_deviceNotification = nullptr;  // USB device interfaces
    HDEVNOTIFY g_portNotification = nullptr;    // COM-port interfaces
    bool m_commandRunning = false;
    bool m_arrivalTimerOn = false;
    std::deque<DeviceChangeNotice> m_waitingChanges;
    bool m_ended = false;
    int m_result = IDCANCEL;
};

}  // namespace lorvane::win32
