// SPDX-License-Identifier: Apache-2.0
// The Devices window.
#include "win32/DevicesDlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "core/form/Messages.h"
#include "platform/SystemDeviceRows.h"
#include "win32/ResourceIds.h"
#include "win32/WinText.h"

namespace lorvane::win32 {

namespace {

// A port row's indent, in the widths of the list's small images.
constexpr int kPortIndent = 1;
// A report view indents by the width of its small images and not at all without them: an empty
// image list this wide (at 96 DPI) gives the indent and draws nothing.
constexpr int kIndentPixels = 16;

int IndentPixels(HWND window) {
    return MulDiv(kIndentPixels, static_cast<int>(GetDpiForWindow(window)),
                  USER_DEFAULT_SCREEN_DPI);
}

HWND List(HWND dialog) {
    return GetDlgItem(dialog, IDC_DEVICES_LIST);
}

void AddColumns(HWND list) {
    for (std::size_t column = 0; column < platform::kSystemDeviceColumns; ++column) {
        std::wstring title = WideMessage(platform::kSystemDeviceColumnTitles[column]);
        LVCOLUMNW entry{};
        entry.mask = LVCF_TEXT | LVCF_SUBITEM;
        entry.pszText = title.data();
        entry.iSubItem = static_cast<int>(column);
        ListView_InsertColumn(list, static_cast<int>(column), &entry);
    }
}

void AddRow(HWND list, int index, const platform::SystemDeviceRow& row) {
    std::wstring name = WideFromUtf8(row.texts[platform::kNameColumn]);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_INDENT;
    item.iItem = index;
    item.iIndent = row.port ? kPortIndent : 0;
    item.pszText = name.data();
    ListView_InsertItem(list, &item);
    for (std::size_t column = 1; column < row.texts.size(); ++column) {
        std::wstring text = WideFromUtf8(row.texts[column]);
        ListView_SetItemText(list, index, static_cast<int>(column), text.data());
    }
}

}  // namespace

CDevicesDlg::CDevicesDlg(platform::Backend& backend) : m_backend(backend) {}

CDevicesDlg::~CDevicesDlg() {
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

void CDevicesDlg::Show(HWND owner) {
    if (!m_hWnd) {
        const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
        CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_DEVICES), owner, DialogProc,
                           reinterpret_cast<LPARAM>(this));
        if (!m_hWnd)
            return;
    }
    Reload();
    ShowWindow(m_hWnd, SW_SHOW);
    SetForegroundWindow(m_hWnd);
}

// Windows' own Device Manager, by its full path in the system folder: a bare name would be looked
// up in the current folder first, where anyone may have put a console file of that name, and this
// program runs elevated. A device manager that does not start is not reported.
void CDevicesDlg::OpenSystemDeviceManager() {
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    const std::wstring console = std::wstring(system, length) + L"\\devmgmt.msc";
    ShellExecuteW(m_hWnd, L"open", console.c_str(), nullptr, nullptr, SW_SHOW);
}

INT_PTR CALLBACK CDevicesDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CDevicesDlg*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        self->m_hWnd = dialog;
        self->OnInitDialog();
        return TRUE;
    }
    auto* self = reinterpret_cast<CDevicesDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return self ? self->OnMessage(message, wParam, lParam) : FALSE;
}

INT_PTR CDevicesDlg::OnMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_SIZE:
            LayOut();
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_DEVICES_SYSTEM_MANAGER) {
                OpenSystemDeviceManager();
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                ShowWindow(m_hWnd, SW_HIDE);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            ShowWindow(m_hWnd, SW_HIDE);
            return TRUE;
        case WM_DESTROY:
            // Also when the owner goes first, which destroys the windows it owns.
            m_hWnd = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

void CDevicesDlg::OnInitDialog() {
    SetWindowTextW(m_hWnd, WideMessage(MessageId::DevicesCaption).c_str());
    const HWND button = GetDlgItem(m_hWnd, IDC_DEVICES_SYSTEM_MANAGER);
    SetWindowTextW(button, WideMessage(MessageId::SystemDeviceManagerButton).c_str());
    // Windows' Device Manager shows nothing of a bench.
    if (m_backend.Bench() != nullptr)
        ShowWindow(button, SW_HIDE);
    const HWND list = List(m_hWnd);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    // The list destroys its image list with itself (it does not share it).
    ListView_SetImageList(list, ImageList_Create(IndentPixels(m_hWnd), 1, ILC_COLOR32, 0, 1),
                          LVSIL_SMALL);
    AddColumns(list);
    LayOut();
}

void CDevicesDlg::Reload() {
    const HWND list = List(m_hWnd);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list);
    int index = 0;
    for (const platform::SystemDeviceRow& row :
         platform::SystemDeviceRows(m_backend.ListSystemDevices()))
        AddRow(list, index++, row);
    // Each column as wide as its widest text or its title, the name column with room for a port's
    // indent too.
    const int indent = IndentPixels(m_hWnd);
    for (int column = 0; column < static_cast<int>(platform::kSystemDeviceColumns); ++column) {
        ListView_SetColumnWidth(list, column, LVSCW_AUTOSIZE);
        const int texts = ListView_GetColumnWidth(list, column) +
                          (column == platform::kNameColumn ? kPortIndent * indent : 0);
        ListView_SetColumnWidth(list, column, LVSCW_AUTOSIZE_USEHEADER);
        ListView_SetColumnWidth(list, column,
                                std::max(texts, ListView_GetColumnWidth(list, column)));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void CDevicesDlg::LayOut() {
    RECT client;
    GetClientRect(m_hWnd, &client);
    // The template's margins and button size, in pixels of this window.
    RECT units{7, 7, 0, 14};
    MapDialogRect(m_hWnd, &units);
    const int margin = units.left;
    const int buttonHeight = units.bottom;
    const HWND button = GetDlgItem(m_hWnd, IDC_DEVICES_SYSTEM_MANAGER);
    const bool withButton = (GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE) != 0;
    int listBottom = client.bottom - margin;
    if (withButton) {
        RECT frame;
        GetWindowRect(button, &frame);
        const int width = frame.right - frame.left;
        listBottom -= buttonHeight + margin;
        SetWindowPos(button, nullptr, client.right - margin - width, listBottom + margin, width,
                     buttonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(List(m_hWnd), nullptr, margin, margin, client.right - 2 * margin,
                 listBottom - margin, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace lorvane::win32
