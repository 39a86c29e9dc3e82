// SPDX-License-Identifier: Apache-2.0
// The main dialog: start-up, the message map, the message loop.
#include "win32/LorvaneDlg.h"

#include <dbt.h>
#include <objbase.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "core/form/FormLabels.h"
#include "core/form/Messages.h"
#include "core/form/StatusLine.h"
#include "platform/windows/ComPortInterface.h"
#include "platform/windows/Win32Handle.h"
#include "win32/AboutDlg.h"
#include "win32/DevicesDlg.h"
#include "win32/EditFilter.h"
#include "win32/FieldHelp.h"
#include "win32/ProductionDlg.h"
#include "win32/ResourceIds.h"
#include "win32/Toolbar.h"
#include "win32/WinText.h"

namespace lorvane::win32 {

namespace {

constexpr int kSmallIconPixels = 16;
// While the station holds the chips, a command of the dialog is tried again after this long.
constexpr UINT_PTR kChipsBusyTimer = 1;
constexpr UINT kChipsBusyRetryMilliseconds = 100;
// The timer that looks again for an arrived device's ports while the tree awaits them.
constexpr UINT_PTR kArrivalLookTimer = 2;

HINSTANCE ProgramInstance() {
    return GetModuleHandleW(nullptr);
}

// Puts the wait cursor up while a command runs and the previous one back afterwards.
class ScopedWaitCursor {
  public:
    ScopedWaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~ScopedWaitCursor() { SetCursor(previous_); }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

  private:
    HCURSOR previous_;
};

// The notice a WM_DEVICECHANGE carries: its event code and, for a device interface, the
// interface's name.
DeviceChangeNotice NoticeOf(WPARAM eventCode, const DEV_BROADCAST_HDR& header) {
    DeviceChangeNotice notice;
    notice.eventCode = static_cast<std::uint32_t>(eventCode);
    notice.broadcast.deviceType = header.dbch_devicetype;
    if (header.dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
        const auto& device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W&>(header);
        notice.broadcast.interfaceName = Utf8FromWide(device.dbcc_name);
    }
    return notice;
}

// Moves the window to the middle of the work area of the monitor it is on (the template places it
// at the top left).
void CentreOnItsMonitor(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT frame;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor) ||
        !GetWindowRect(window, &frame))
        return;
    const RECT& area = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = area.left + std::max(0L, (area.right - area.left - width) / 2);
    const int top = area.top + std::max(0L, (area.bottom - area.top - height) / 2);
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CLorvaneDlg::CLorvaneDlg(platform::Backend& backend, std::string productionStore)
    : m_backend(backend),
      m_hIcon(LoadIconW(ProgramInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      m_hSmallIcon(
          static_cast<HICON>(LoadImageW(ProgramInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                        IMAGE_ICON, kSmallIconPixels, kSmallIconPixels, 0))),
      m_productionStore(std::move(productionStore)) {}

CLorvaneDlg::~CLorvaneDlg() {
    // A running station ends its units before the dialog's services go.
    m_production.reset();
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    if (m_toolImages)
        ImageList_Destroy(m_toolImages);
    DestroyIcon(m_hSmallIcon);
}

int CLorvaneDlg::RunModal(const std::optional<ProductionStartup>& production) {
    m_hWnd = CreateDialogParamW(ProgramInstance(), MAKEINTRESOURCEW(IDD_LORVANE_DIALOG), nullptr,
                                DialogProc, reinterpret_cast<LPARAM>(this));
    if (!m_hWnd)
        return IDCANCEL;
    if (!m_ended) {
        ShowWindow(m_hWnd, SW_SHOW);
        if (production) {
            OnProductionMode();
            if (m_production)
                m_production->UseAtStart(*production);
        }
    }
    // The dialog's own loop, so that the field help sees each message before its window does. It
    // waits for messages and for the bench monitor's handle, which is signalled while events wait.
    while (!m_ended) {
        const HANDLE monitor = m_hotplugMonitor
                                   ? platform::ToWin32Handle(m_hotplugMonitor->FileDescriptor())
                                   : nullptr;
        const DWORD woke = MsgWaitForMultipleObjectsEx(monitor ? 1 : 0, &monitor, INFINITE,
                                                       QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (monitor && woke == WAIT_OBJECT_0) {
            for (DeviceChangeNotice& notice : m_hotplugMonitor->TakeEvents())
                OnDeviceChangeNotice(std::move(notice));
            continue;
        }
        if (!DispatchWaitingMessages())
            break;
    }
    DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    return m_result;
}

bool CLorvaneDlg::DispatchWaitingMessages() {
    MSG message;
    while (!m_ended && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // WM_QUIT belongs to a loop outside the dialog.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        PreTranslateFieldHelp(m_hWnd, message, m_systemLanguageId);
        if (m_production && m_production->TranslateKeys(message))
            continue;
        if (!IsDialogMessageW(KeyboardDialogOf(message), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

HWND CLorvaneDlg::KeyboardDialogOf(const MSG& message) const {
    // The windows beside the main dialog take Tab, the arrows and Esc of their own controls.
    for (const HWND beside : {m_devices ? m_devices->Window() : nullptr,
                              m_production ? m_production->Window() : nullptr}) {
        if (beside && (message.hwnd == beside || IsChild(beside, message.hwnd)))
            return beside;
    }
    return m_hWnd;
}

INT_PTR CALLBACK CLorvaneDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CLorvaneDlg*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        self->m_hWnd = dialog;
        return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<CLorvaneDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return self ? self->OnMessage(message, wParam, lParam) : FALSE;
}

// The message map. TRUE: handled; FALSE: the default dialog processing.
INT_PTR CLorvaneDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            return OnSysCommand(wParam);
        case WM_PAINT:
            return OnPaint();
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(m_hIcon);
        case WM_DEVICECHANGE:
            OnDeviceChange(wParam, lParam);
            return TRUE;
        case WM_COMMAND:
            if (IsUserEdit(LOWORD(wParam), HIWORD(wParam)) && m_core)
                m_core->OnFormEdited();
            // Clicks of buttons and toolbar buttons; the edits' and combo boxes' own
            // notifications are no commands.
            if (HIWORD(wParam) != BN_CLICKED)
                return FALSE;
            OnCommand(LOWORD(wParam));
            return TRUE;
        case WM_CLOSE:
            OnClose();
            return TRUE;
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return TRUE;
        case WM_TIMER:
            if (wParam == kChipsBusyTimer) {
                KillTimer(m_hWnd, kChipsBusyTimer);
                RunWaitingCommands();
                return TRUE;
            }
            if (wParam != kArrivalLookTimer || !m_core)
                return FALSE;
            // A tick in a message box or file dialog of a running command, or while commands wait
            // for the chips, waits for the next.
            if (!m_commandRunning && m_waitingCommands.empty())
                RunCommand([this] { m_core->tree.OnArrivalLook(); });
            return TRUE;
        case WM_NOTIFY:
            OnNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CLorvaneDlg::OnInitDialog() {
    m_form = std::make_unique<Win32Form>(m_hWnd);
    m_treeView = std::make_unique<Win32TreeView>(GetDlgItem(m_hWnd, ControlIds::kDeviceTree));
    m_files = std::make_unique<Win32FileChooser>(m_hWnd);
    ShowWindowTexts();

    // The system menu's About item.
    if (const HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE)) {
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(systemMenu, MF_STRING, CommandIds::kAboutSystemMenu,
                    WideMessage(MessageId::AboutMenuItem).c_str());
    }
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));

    LimitFormEdits(m_hWnd);
    FillComboBoxes();
    m_systemLanguageId = m_backend.Host().LanguageId();

    CentreOnItsMonitor(m_hWnd);
    m_dpi = std::make_unique<DialogDpi>(m_hWnd);
    m_toolBar = CreateToolbar(m_hWnd, m_toolImages, m_dpi->Dpi());
    if (!m_toolBar) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (!LoadPortLibrary()) {
        MessageBoxW(m_hWnd, WideMessage(MessageId::LibraryLoadFailed).c_str(),
                    WideFromUtf8(kProgramCaption).c_str(), MB_ICONERROR | MB_OK);
        EndDialog(kLibraryMissingResult);
        return TRUE;
    }
    RegisterDeviceNotifications();
    // The rebuild selects the last device, and the selection reads it into the form. The
    // configuration port stays closed outside a read or write (MainDialogCore's config commands
    // hold it and start with none open).
    RunCommand([this] { m_core->tree.RefreshDeviceTree(); });
    return TRUE;
}

void CLorvaneDlg::ShowWindowTexts() {
    // The template holds the Chinese texts; the program may run in English.
    if (m_backend.Bench() != nullptr)
        SetWindowTextW(m_hWnd,
                       WideFromUtf8(platform::WindowCaption(kProgramCaption, m_backend)).c_str());
    for (const LabelledControl& entry : kLabelledControls) {
        if (entry.text)
            m_form->SetText(entry.control, ShownLabel(entry));
    }
    m_form->SetText(ControlIds::kStatusLine, StatusLineText(StatusReadyMessage()));
}

void CLorvaneDlg::FillComboBoxes() {
    // The items in index order, as the form table lists them; the form mapping turns the index
    // into the record's bit.
    for (const LabelledControl& entry : kLabelledControls) {
        if (entry.kind != ControlKind::ComboBox)
            continue;
        for (const std::string_view item : entry.comboItems) {
            SendDlgItemMessageW(m_hWnd, entry.control, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(WideFromUtf8(item).c_str()));
        }
        m_form->SetComboSelection(entry.control, 0);
    }
}

bool CLorvaneDlg::LoadPortLibrary() {
    const ScopedWaitCursor wait;
    std::string failure;
    m_portLibrary = m_backend.Host().LoadPortLibrary(failure);
    if (!m_portLibrary) {
        // The reason goes beside the message box, which tells only that it failed.
        std::cerr << "lorvane: " << failure << std::endl;
        return false;
    }
    platform::HostSystem& host = m_backend.Host();
    m_core = std::make_unique<MainDialogCore>(
        MainDialogServices{*m_form, *m_treeView, m_backend.Candidates(), m_backend.Ports(),
                           *m_portLibrary, host.Log(), host.Waits(), *m_files, host.Drivers(),
                           m_questions, host.Files(), m_backend.DriverPackageRoot()});
    return true;
}

bool CLorvaneDlg::OnSysCommand(WPARAM command) {
    if ((command & 0xFFF0) != CommandIds::kAboutSystemMenu)
        return false;
    OnAbout();
    return true;
}

bool CLorvaneDlg::OnPaint() {
    if (!IsIconic(m_hWnd))
        return false;
    // Minimised: the icon, centred in the client area.
    PAINTSTRUCT paint;
    const HDC context = BeginPaint(m_hWnd, &paint);
    SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(context), 0);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(m_hWnd, &client);
    DrawIcon(context, (client.right - client.left - iconWidth + 1) / 2,
             (client.bottom - client.top - iconHeight + 1) / 2, m_hIcon);
    EndPaint(m_hWnd, &paint);
    return true;
}

bool CLorvaneDlg::IsUserEdit(int controlId, int notification) const {
    const std::optional<LabelledControl> entry = FindLabelledControl(controlId);
    if (!entry || !IsRecordField(*entry))
        return false;
    switch (notification) {
        case EN_CHANGE: {
            // Only typing sets the edit's modification flag; the texts the commands put in
            // (WM_SETTEXT) clear it.
            const HWND edit = GetDlgItem(m_hWnd, controlId);
            const bool typed = SendMessageW(edit, EM_GETMODIFY, 0, 0) != 0;
            SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
            return typed;
        }
        case CBN_SELCHANGE:  // sent for the user's choice, not for CB_SETCURSEL
        case BN_CLICKED:     // sent for the user's click, not for CheckDlgButton
            return true;
        default:
            return false;
    }
}

bool CLorvaneDlg::MayClose() {
    return !m_core || m_core->MayClose();
}

void CLorvaneDlg::OnCommand(int commandId) {
    // A toolbar button's tooltip goes with the click: the command may open a window (a file
    // dialog, the About box) that the tooltip would otherwise stay on top of.
    if (const auto tips = reinterpret_cast<HWND>(SendMessageW(m_toolBar, TB_GETTOOLTIPS, 0, 0)))
        SendMessageW(tips, TTM_POP, 0, 0);
    switch (commandId) {
        case IDOK:
            // Enter in an edit or a combo box never ends the dialog: a technician presses it to
            // confirm a value. On a push button it clicks the button.
            return;
        case IDCANCEL:
            // Esc ends the dialog, after asking when the form holds edits not yet written.
            if (MayClose())
                EndDialog(IDCANCEL);
            return;
        case CommandIds::kDeviceManager:
            OnDeviceManager();
            return;
        case CommandIds::kAbout:
            OnAbout();
            return;
        case CommandIds::kProductionMode:
            OnProductionMode();
            return;
        default:
            if (m_stationRunning && HeldByStation(commandId))
                return;
            if (m_core)
                RunCommand([this, commandId] { m_core->OnCommand(commandId); });
            return;
    }
}

void CLorvaneDlg::OnNotify(const NMHDR& header, LPARAM lParam) {
    if (header.code == TTN_GETDISPINFOW) {
        // The toolbar's tooltips: the button's text.
        auto& tip = *reinterpret_cast<NMTTDISPINFOW*>(lParam);
        if (const std::optional<std::string_view> text =
                ToolbarText(static_cast<int>(header.idFrom)))
            lstrcpynW(tip.szText, WideFromUtf8(*text).c_str(),
                      static_cast<int>(std::size(tip.szText)));
        return;
    }
    if (header.idFrom != static_cast<UINT_PTR>(ControlIds::kDeviceTree) || !m_core)
        return;
    switch (header.code) {
        case TVN_SELCHANGEDW:
            // Emptying the tree selects nothing a command could use; a running station owns the
            // chips.
            if (!m_treeView->Emptying() && !m_stationRunning)
                RunCommand([this] { m_core->tree.OnTreeSelChanged(); });
            break;
        case NM_DBLCLK:
        case NM_KILLFOCUS:
        case TVN_KEYDOWN:
            m_core->tree.OnTreeNotifyIgnored();
            break;
        default:
            break;
    }
}

void CLorvaneDlg::RegisterDeviceNotifications() {
    m_hotplugMonitor = m_backend.CreateHotplugMonitor();
    if (m_hotplugMonitor)
        return;
    // The real system tells the window of USB device interfaces that arrive or leave, and of
    // COM-port interfaces: a chip's ports may come after its USB device (while its driver is
    // installed, or when a bus driver adds them), and their arrival rebuilds the tree again. A
    // failing registration is not detected: the tree then changes only through the refresh
    // command.
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    CLSIDFromString(WideFromUtf8(kUsbDeviceInterfaceClass).c_str(), &filter.dbcc_classguid);
    g_deviceNotification =
        RegisterDeviceNotificationW(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    filter.dbcc_classguid = platform::kComPortInterface;
    g_portNotification = RegisterDeviceNotificationW(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void CLorvaneDlg::OnDeviceChange(WPARAM eventCode, LPARAM data) {
    if (!m_core)
        return;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (!header) {
        // Such an event only prompts a look for an awaited arrival: in a running command the
        // timer's next tick looks instead.
        if (m_commandRunning)
            return;
        RunCommand([this, eventCode] {
            m_core->tree.OnDeviceChange(static_cast<std::uint32_t>(eventCode), nullptr);
        });
        return;
    }
    // The broadcast lives only as long as this message: a change that has to wait is copied.
    OnDeviceChangeNotice(NoticeOf(eventCode, *header));
}

void CLorvaneDlg::OnDeviceChangeNotice(DeviceChangeNotice notice) {
    if (!m_core)
        return;
    m_waitingChanges.push_back(std::move(notice));
    if (!m_commandRunning)
        RunCommand([] {});
}

void CLorvaneDlg::OnClose() {
    // The title bar's close ends the dialog as Esc does.
    OnCommand(IDCANCEL);
}

void CLorvaneDlg::OnDpiChanged(UINT dpi, const RECT& suggested) {
    if (!m_dpi)
        return;
    // The toolbar is made for one DPI: it goes first, so that it is not scaled with the template's
    // controls, and comes back built for the new DPI once the dialog has its new size.
    if (m_toolBar)
        DestroyWindow(m_toolBar);
    if (m_toolImages)
        ImageList_Destroy(m_toolImages);
    m_toolImages = nullptr;
    m_dpi->Change(dpi, suggested);
    m_toolBar = CreateToolbar(m_hWnd, m_toolImages, dpi);
}

void CLorvaneDlg::OnDeviceManager() {
    if (!m_devices)
        m_devices = std::make_unique<CDevicesDlg>(m_backend);
    m_devices->Show(m_hWnd);
}

void CLorvaneDlg::OnAbout() {
    CAboutDlg::DoModal(m_hWnd);
}

void CLorvaneDlg::OnProductionMode() {
    if (!m_production && m_portLibrary) {
        platform::HostSystem& host = m_backend.Host();
        m_production = std::make_unique<CProductionDlg>(
            StationPlatform{m_backend, *m_portLibrary, host.Log(), host.Waits(), m_chipAccess},
            m_productionStore, [this](bool running) { SetStationRunning(running); });
    }
    if (m_production)
        m_production->Show(m_hWnd);
}

void CLorvaneDlg::SetStationRunning(bool running) {
    if (running == m_stationRunning)
        return;
    m_stationRunning = running;
    for (const ControlId id : kStationHeldButtons)
        EnableWindow(GetDlgItem(m_hWnd, id), !running);
    for (const int command : kStationHeldToolbarCommands)
        SendMessageW(m_toolBar, TB_ENABLEBUTTON, command, MAKELONG(!running, 0));
    // The read of the selection sets Read, Write and Generate as the selected chip allows.
    if (!running && m_core)
        RunCommand([this] { m_core->tree.OnTreeSelChanged(); });
}

void CLorvaneDlg::EndDialog(int result) {
    // However the dialog ends, it takes no more device notices and looks for no more ports.
    KillTimer(m_hWnd, kArrivalLookTimer);
    for (HDEVNOTIFY* notification : {&g_deviceNotification, &g_portNotification}) {
        if (*notification)
            UnregisterDeviceNotification(*notification);
        *notification = nullptr;
    }
    m_result = result;
    m_ended = true;
    // Wakes the message loop, which then ends.
    PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

void CLorvaneDlg::RunCommand(const std::function<void()>& command) {
    if (m_commandRunning) {
        command();
        return;
    }
    m_waitingCommands.push_back(command);
    RunWaitingCommands();
}

void CLorvaneDlg::RunWaitingCommands() {
    if (m_commandRunning)
        return;
    while (!m_waitingCommands.empty()) {
        // The running station holds the chips while it enumerates and while units are in hand:
        // the command waits and is tried again shortly.
        const std::unique_lock chips(m_chipAccess, std::try_to_lock);
        if (!chips.owns_lock()) {
            SetTimer(m_hWnd, kChipsBusyTimer, kChipsBusyRetryMilliseconds, nullptr);
            return;
        }
        const std::function<void()> command = std::move(m_waitingCommands.front());
        m_waitingCommands.pop_front();
        RunHoldingTheChips(command);
    }
}

void CLorvaneDlg::RunHoldingTheChips(const std::function<void()>& command) {
    const ScopedWaitCursor wait;
    m_commandRunning = true;
    command();
    while (!m_waitingChanges.empty()) {
        const DeviceChangeNotice notice = std::move(m_waitingChanges.front());
        m_waitingChanges.pop_front();
        m_core->tree.OnDeviceChange(notice.eventCode, &notice.broadcast);
    }
    m_commandRunning = false;
    FollowArrivalWait();
}

void CLorvaneDlg::FollowArrivalWait() {
    // The timer runs while the tree awaits an arrived device's ports; SetTimer on a running timer
    // would only start its period again.
    const bool awaited = !m_ended && m_core && m_core->tree.ArrivalAwaited();
    if (awaited && !m_arrivalTimerOn)
        m_arrivalTimerOn =
            SetTimer(m_hWnd, kArrivalLookTimer, kArrivalLookMilliseconds, nullptr) != 0;
    else if (!awaited && m_arrivalTimerOn)
        m_arrivalTimerOn = !KillTimer(m_hWnd, kArrivalLookTimer);
}

}  // namespace lorvane::win32
