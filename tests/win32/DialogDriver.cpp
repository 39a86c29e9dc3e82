// SPDX-License-Identifier: Apache-2.0
// lorvane-dialog-driver: starts lorvane.exe on a bench and works its main dialog from outside, as
// a user would, through the controls' own messages. It writes what the dialog shows to a report
// file, one "key=value" line each (UTF-8), for the test script to check against the bench:
//
//   lorvane-dialog-driver PROGRAM BENCH REPORT [--lang zh|en] [--click ID]...
//                         [--write-serial TEXT] [--devices CAPTION] [--unplug DEVICE]
//                         [--dpi-change DPI] [--screenshot FILE.png]
//   lorvane-dialog-driver --control CAPTION ID
//
//   caption=, selected= (the tree's selected item), vid=, pid=, serial=, status=  after start;
//   help-after-click-ID=  the help pane after a left click (press and release) on control ID;
//   status-after-write=                                       after --write-serial;
//   devices=  one line a row of the Devices window (the window of that caption, opened with the
//             toolbar's device-manager button): its indent, then its columns' texts, "|" apart;
//   devices-after-unplug=  the same, opened again after --unplug;
//   tree-items-before-unplug=, tree-items-after-unplug=   around --unplug, which moves the bench's
//                         device folder DEVICE to .unplugged-DEVICE and waits for the tree to
//                         change;
//   dpi-suggested=, dpi-window= (WIDTHxHEIGHT), read-button-width-, combo-height-,
//                         toolbar-button-height-before= and -after=, tree-below-toolbar-after=
//                         (1 or 0)  around --dpi-change, which tells the dialog, as Windows does
//                         on a move to a monitor of another DPI, that its DPI is now DPI;
//   exit=                                                     the program's exit status.
//
// The second form only reads a control of a window the program shows (see PrintControl).
//
// A click is posted, so it passes the dialog's message loop as a user's would; the pane is read
// once it has changed (or after a few seconds). --write-serial types TEXT into the serial edit and
// clicks Write (BM_CLICK). --screenshot saves the dialog as it is on the screen after start. Exit
// status 0 when every step could be done.

// windows.h first: the other Windows headers need its types.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/form/ControlIds.h"
#include "win32/ResourceIds.h"
#include "win32/Toolbar.h"
#include "win32/WinText.h"

namespace {

using lorvane::win32::Utf8FromWide;
using namespace lorvane::ControlIds;
using lorvane::CommandIds::kDeviceManager;

constexpr DWORD kHelpTimeoutMilliseconds = 5000;
constexpr DWORD kUnplugTimeoutMilliseconds = 10000;
constexpr DWORD kStartTimeoutMilliseconds = 60000;
constexpr DWORD kExitTimeoutMilliseconds = 20000;
constexpr DWORD kWindowTimeoutMilliseconds = 10000;

struct DialogSearch {
    DWORD processId;
    HWND dialog;
};

BOOL CALLBACK TakeIfDialog(HWND window, LPARAM parameter) {
    auto& found = *reinterpret_cast<DialogSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (owner == found.processId && IsWindowVisible(window) &&
        lstrcmpW(className, L"#32770") == 0) {
        found.dialog = window;
        return FALSE;
    }
    return TRUE;
}

// The visible dialog window (class #32770) of the process.
HWND FindDialog(DWORD processId) {
    DialogSearch search{processId, nullptr};
    EnumWindows(TakeIfDialog, reinterpret_cast<LPARAM>(&search));
    return search.dialog;
}

// WM_GETTEXT itself: GetWindowText does not ask a window of another process.
std::string WindowTextOf(HWND window) {
    const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(length + 1, L'\0');
    const auto copied = static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied);
    return Utf8FromWide(text);
}

std::string ControlText(HWND dialog, int id) {
    return WindowTextOf(GetDlgItem(dialog, id));
}

// A buffer in the dialog's process: the common controls' messages carry pointers that only mean
// something there.
class RemoteBuffer {
  public:
    RemoteBuffer(HANDLE process, std::size_t size)
        : process_(process),
          address_(static_cast<std::uint8_t*>(
              VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE))) {}
    ~RemoteBuffer() {
        if (address_)
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    explicit operator bool() const { return address_ != nullptr; }
    std::uint8_t* At(std::size_t offset) const { return address_ + offset; }
    bool Write(std::size_t offset, const void* data, std::size_t size) const {
        return WriteProcessMemory(process_, At(offset), data, size, nullptr) != 0;
    }
    bool Read(std::size_t offset, void* data, std::size_t size) const {
        return ReadProcessMemory(process_, At(offset), data, size, nullptr) != 0;
    }

  private:
    HANDLE process_;
    std::uint8_t* address_;
};

constexpr std::size_t kTextUnits = 512;

// A text that a control wrote into the buffer at `offset`, up to its first zero.
std::string RemoteText(const RemoteBuffer& buffer, std::size_t offset) {
    std::wstring text(kTextUnits, L'\0');
    if (!buffer.Read(offset, text.data(), kTextUnits * sizeof(wchar_t)))
        return {};
    text.resize(text.find(L'\0'));
    return Utf8FromWide(text);
}

// The tree's selected item's text.
std::string SelectedTreeText(HWND dialog, HANDLE process) {
    const HWND tree = GetDlgItem(dialog, kDeviceTree);
    const auto item =
        reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    const RemoteBuffer remote(process, sizeof(TVITEMW) + kTextUnits * sizeof(wchar_t));
    if (!item || !remote)
        return {};
    TVITEMW query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = reinterpret_cast<wchar_t*>(remote.At(sizeof(TVITEMW)));
    query.cchTextMax = kTextUnits;
    if (!remote.Write(0, &query, sizeof query) ||
        !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At(0))))
        return {};
    return RemoteText(remote, sizeof(TVITEMW));
}

// Clicks the toolbar's button of `command` (press and release in its middle).
bool ClickToolbarButton(HWND dialog, HANDLE process, int command) {
    const HWND toolbar = GetDlgItem(dialog, lorvane::win32::kToolbarId);
    const auto index = SendMessageW(toolbar, TB_COMMANDTOINDEX, command, 0);
    const RemoteBuffer remote(process, sizeof(RECT));
    RECT button{};
    if (index < 0 || !remote ||
        !SendMessageW(toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote.At(0))) ||
        !remote.Read(0, &button, sizeof button))
        return false;
    const LPARAM middle =
        MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    PostMessageW(toolbar, WM_MOUSEMOVE, 0, middle);
    PostMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(toolbar, WM_LBUTTONUP, 0, middle);
    return true;
}

// The rows of a list view in report view, one line each: the item's indent, then the texts of its
// columns, "|" apart.
std::vector<std::string> ListRows(HWND list, HANDLE process) {
    std::vector<std::string> rows;
    const RemoteBuffer remote(process, sizeof(LVITEMW) + kTextUnits * sizeof(wchar_t));
    const HWND header = ListView_GetHeader(list);
    const int columns = Header_GetItemCount(header);
    const int items = ListView_GetItemCount(list);
    for (int index = 0; remote && index < items; ++index) {
        std::string row;
        for (int column = 0; column < columns; ++column) {
            LVITEMW query{};
            query.mask = LVIF_TEXT | (column == 0 ? LVIF_INDENT : 0);
            query.iItem = index;
            query.iSubItem = column;
            query.pszText = reinterpret_cast<wchar_t*>(remote.At(sizeof(LVITEMW)));
            query.cchTextMax = kTextUnits;
            std::wstring empty(1, L'\0');
            remote.Write(sizeof(LVITEMW), empty.data(), sizeof(wchar_t));
            if (!remote.Write(0, &query, sizeof query) ||
                !SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At(0))))
                return {};
            if (column == 0) {
                remote.Read(0, &query, sizeof query);
                row = std::to_string(query.iIndent);
            }
            row += "|" + RemoteText(remote, sizeof(LVITEMW));
        }
        rows.push_back(row);
    }
    return rows;
}

struct WindowSearch {
    DWORD processId;
    std::wstring caption;
    HWND found;
};

BOOL CALLBACK TakeIfCaptioned(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window) ||
        lorvane::win32::WideFromUtf8(WindowTextOf(window)) != search.caption)
        return TRUE;
    search.found = window;
    return FALSE;
}

// The visible top-level window of the process with that caption, once it shows (or null after a
// few seconds).
HWND WaitForWindow(DWORD processId, const std::wstring& caption) {
    for (DWORD waited = 0; waited < kWindowTimeoutMilliseconds; waited += 50) {
        WindowSearch search{processId, caption, nullptr};
        EnumWindows(TakeIfCaptioned, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(50);
    }
    return nullptr;
}

// Opens the Devices window with the toolbar's device-manager button and writes its rows to the
// report as KEY=ROW lines; false when it did not open.
bool ReportDevices(FILE* report, const char* key, HWND dialog, const PROCESS_INFORMATION& started,
                   const std::wstring& caption) {
    if (!ClickToolbarButton(dialog, started.hProcess, kDeviceManager))
        return false;
    const HWND devices = WaitForWindow(started.dwProcessId, caption);
    if (!devices)
        return false;
    for (const std::string& row : ListRows(GetDlgItem(devices, IDC_DEVICES_LIST), started.hProcess))
        std::fprintf(report, "%s=%s\n", key, row.c_str());
    // Closed as a user closes it; it stays made, hidden, for the next opening.
    PostMessageW(devices, WM_CLOSE, 0, 0);
    for (DWORD waited = 0; IsWindowVisible(devices) && waited < kWindowTimeoutMilliseconds;
         waited += 50)
        Sleep(50);
    return true;
}

// PNG without compression: zlib's stored blocks, so that no library is needed.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = ~0u;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(std::vector<std::uint8_t>& png, const char* kind,
                 const std::vector<std::uint8_t>& data) {
    AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(kind, kind + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    AppendBigEndian(png, Crc32(body.data(), body.size()));
}

bool WritePng(const std::wstring& file, int width, int height,
              const std::vector<std::uint8_t>& rgbRows) {
    std::vector<std::uint8_t> header;
    AppendBigEndian(header, static_cast<std::uint32_t>(width));
    AppendBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    std::vector<std::uint8_t> zlib{0x78, 0x01};
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::size_t start = 0; start < rgbRows.size() || start == 0; start += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, rgbRows.size() - start);
        const bool last = start + length >= rgbRows.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<std::uint8_t>(length));
        zlib.push_back(static_cast<std::uint8_t>(length >> 8));
        zlib.push_back(static_cast<std::uint8_t>(~length));
        zlib.push_back(static_cast<std::uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), rgbRows.begin() + static_cast<std::ptrdiff_t>(start),
                    rgbRows.begin() + static_cast<std::ptrdiff_t>(start + length));
        if (last)
            break;
    }
    for (const std::uint8_t byte : rgbRows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    AppendBigEndian(zlib, (b << 16) | a);
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", zlib);
    AppendChunk(png, "IEND", {});
    FILE* out = _wfopen(file.c_str(), L"wb");
    if (!out)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    return std::fclose(out) == 0 && written;
}

// The dialog as the screen shows it, frame and caption included.
bool SaveScreenshot(HWND dialog, const std::wstring& file) {
    RECT frame;
    GetWindowRect(dialog, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
    GdiFlush();
    std::vector<std::uint8_t> rows;
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* bgra = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
            rows.insert(rows.end(), {bgra[2], bgra[1], bgra[0]});
        }
    }
    SelectObject(memory, previous);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return WritePng(file, width, height, rows);
}

// Reads `read()` every 50 ms until it differs from `before` or `limit` milliseconds have passed;
// the last reading.
template <typename Value, typename Read>
Value ReadingAfterChange(const Value& before, Read read, DWORD limit) {
    Value after = before;
    for (DWORD waited = 0; after == before && waited < limit; waited += 50) {
        Sleep(50);
        after = read();
    }
    return after;
}

// Clicks the middle of the control and returns the help pane's text once it has changed.
std::string HelpAfterClick(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    const std::string before = ControlText(dialog, kHelpPane);
    RECT area;
    GetClientRect(control, &area);
    const LPARAM middle = MAKELPARAM(area.right / 2, area.bottom / 2);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(control, WM_LBUTTONUP, 0, middle);
    return ReadingAfterChange(
        before, [dialog] { return ControlText(dialog, kHelpPane); }, kHelpTimeoutMilliseconds);
}

int TreeItemCount(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, kDeviceTree, TVM_GETCOUNT, 0, 0));
}

// Unplugs a bench device by moving its folder out of the bench's devices; the tree's item count
// once the dialog has rebuilt the tree (or after a few seconds).
int TreeItemsAfterUnplug(HWND dialog, const std::wstring& bench, const std::wstring& device) {
    const int before = TreeItemCount(dialog);
    if (!MoveFileW((bench + L"\\" + device).c_str(), (bench + L"\\.unplugged-" + device).c_str()))
        return -1;
    return ReadingAfterChange(
        before, [dialog] { return TreeItemCount(dialog); }, kUnplugTimeoutMilliseconds);
}

// The readings that tell whether the dialog followed a DPI change: the window's size, the Read
// button's width, a combo box's selection field (its height follows the font), the toolbar's
// button height, and whether the tree starts below the toolbar.
struct DpiReadings {
    int windowWidth = 0;
    int windowHeight = 0;
    int readButtonWidth = 0;
    int comboHeight = 0;
    int toolbarButtonHeight = 0;
    bool treeBelowToolbar = false;
};

DpiReadings ReadDpiReadings(HWND dialog) {
    DpiReadings readings;
    RECT frame;
    GetWindowRect(dialog, &frame);
    readings.windowWidth = frame.right - frame.left;
    readings.windowHeight = frame.bottom - frame.top;
    RECT button;
    GetWindowRect(GetDlgItem(dialog, kReadButton), &button);
    readings.readButtonWidth = button.right - button.left;
    readings.comboHeight = static_cast<int>(
        SendDlgItemMessageW(dialog, kPowerModeCombo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const HWND toolbar = GetDlgItem(dialog, lorvane::win32::kToolbarId);
    readings.toolbarButtonHeight =
        HIWORD(static_cast<DWORD>(SendMessageW(toolbar, TB_GETBUTTONSIZE, 0, 0)));
    RECT bar;
    RECT tree;
    readings.treeBelowToolbar = GetWindowRect(toolbar, &bar) &&
                                GetWindowRect(GetDlgItem(dialog, kDeviceTree), &tree) &&
                                tree.top >= bar.bottom;
    return readings;
}

// Tells the dialog, as Windows does when it is moved to a monitor of another DPI, that its DPI is
// now `dpi`, with the window's rectangle scaled by as much as the suggested one. WM_DPICHANGED
// carries a pointer to that rectangle: it is put in the dialog's process and at the same address
// in this one, so that it is found there whether or not the system copies it across. The
// suggested rectangle; an empty one when the message could not be sent.
RECT SendDpiChange(HWND dialog, HANDLE process, UINT dpi) {
    const UINT before = GetDpiForWindow(dialog);
    RECT frame;
    GetWindowRect(dialog, &frame);
    const RECT suggested{frame.left, frame.top,
                         frame.left + MulDiv(frame.right - frame.left, dpi, before),
                         frame.top + MulDiv(frame.bottom - frame.top, dpi, before)};
    void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_RESERVE | MEM_COMMIT,
                                  PAGE_READWRITE);
    void* local =
        remote ? VirtualAlloc(remote, sizeof suggested, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)
               : nullptr;
    RECT sent{};
    if (local == remote && local != nullptr &&
        WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) {
        std::memcpy(local, &suggested, sizeof suggested);
        SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
        sent = suggested;
    }
    if (local)
        VirtualFree(local, 0, MEM_RELEASE);
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return sent;
}

int Fail(const char* step) {
    std::fprintf(stderr, "lorvane-dialog-driver: %s\n", step);
    return 1;
}

}  // namespace

struct PrefixSearch {
    std::wstring prefix;
    HWND found;
};

BOOL CALLBACK TakeIfCaptionStarts(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<PrefixSearch*>(parameter);
    if (!IsWindowVisible(window) ||
        lorvane::win32::WideFromUtf8(WindowTextOf(window)).rfind(search.prefix, 0) != 0)
        return TRUE;
    search.found = window;
    return FALSE;
}

// --control CAPTION ID: whether control ID of the visible window whose caption starts with
// CAPTION is enabled ("enabled=1" or "enabled=0") and shown ("visible=1" or "visible=0"), then its
// text, each on a line of standard output; status 1 when there is no such window or control.
int PrintControl(const std::wstring& caption, int id) {
    PrefixSearch search{caption, nullptr};
    EnumWindows(TakeIfCaptionStarts, reinterpret_cast<LPARAM>(&search));
    const HWND control = search.found ? GetDlgItem(search.found, id) : nullptr;
    if (!control)
        return Fail("no such window or control");
    std::printf("enabled=%d\nvisible=%d\n%s\n", IsWindowEnabled(control) ? 1 : 0,
                IsWindowVisible(control) ? 1 : 0, WindowTextOf(control).c_str());
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && lstrcmpW(argv[1], L"--control") == 0)
        return PrintControl(argv[2], _wtoi(argv[3]));
    if (argc < 4)
        return Fail(
            "usage: PROGRAM BENCH REPORT [--lang zh|en] [--write-serial TEXT] [--screenshot FILE]");
    const std::wstring program = argv[1];
    const std::wstring bench = argv[2];
    std::wstring serial;
    std::wstring screenshot;
    std::wstring language;
    std::vector<int> clicks;
    std::wstring unplug;
    std::wstring devicesCaption;
    UINT dpiChange = 0;
    for (int i = 4; i + 1 < argc; i += 2) {
        if (lstrcmpW(argv[i], L"--write-serial") == 0)
            serial = argv[i + 1];
        else if (lstrcmpW(argv[i], L"--screenshot") == 0)
            screenshot = argv[i + 1];
        else if (lstrcmpW(argv[i], L"--lang") == 0)
            language = argv[i + 1];
        else if (lstrcmpW(argv[i], L"--unplug") == 0)
            unplug = argv[i + 1];
        else if (lstrcmpW(argv[i], L"--devices") == 0)
            devicesCaption = argv[i + 1];
        else if (lstrcmpW(argv[i], L"--dpi-change") == 0)
            dpiChange = static_cast<UINT>(_wtoi(argv[i + 1]));
        else if (lstrcmpW(argv[i], L"--click") == 0)
            clicks.push_back(_wtoi(argv[i + 1]));
        else
            return Fail("unknown option");
    }
    FILE* report = _wfopen(argv[3], L"wb");
    if (!report)
        return Fail("cannot create the report");

    std::wstring commandLine = L"\"" + program + L"\" --bench \"" + bench + L"\"";
    if (!language.empty())
        commandLine += L" --lang " + language;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started))
        return Fail("cannot start the program");

    // The dialog shows itself once it has listed the devices and read the selected one.
    HWND dialog = nullptr;
    for (DWORD waited = 0; !dialog && waited < kStartTimeoutMilliseconds; waited += 100) {
        if (WaitForSingleObject(started.hProcess, 100) == WAIT_OBJECT_0)
            break;
        dialog = FindDialog(started.dwProcessId);
    }
    if (!dialog) {
        DWORD status = 0;
        GetExitCodeProcess(started.hProcess, &status);
        std::fprintf(report, "exit=%lu\n", static_cast<unsigned long>(status));
        std::fclose(report);
        return Fail("the dialog did not appear");
    }
    std::fprintf(report, "caption=%s\n", WindowTextOf(dialog).c_str());
    std::fprintf(report, "selected=%s\n", SelectedTreeText(dialog, started.hProcess).c_str());
    std::fprintf(report, "vid=%s\n", ControlText(dialog, kVidEdit).c_str());
    std::fprintf(report, "pid=%s\n", ControlText(dialog, kPidEdit).c_str());
    std::fprintf(report, "serial=%s\n", ControlText(dialog, kSerialEdit).c_str());
    std::fprintf(report, "status=%s\n", ControlText(dialog, kStatusLine).c_str());

    if (!screenshot.empty()) {
        // Let the dialog paint everything before the picture is taken.
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Sleep(1000);
        if (!SaveScreenshot(dialog, screenshot))
            return Fail("cannot save the screenshot");
    }
    for (const int id : clicks) {
        std::fprintf(report, "help-after-click-%d=%s\n", id, HelpAfterClick(dialog, id).c_str());
    }
    if (!serial.empty()) {
        SendMessageW(GetDlgItem(dialog, kSerialEdit), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(serial.c_str()));
        // Returns when the click's handler, the write, has ended.
        SendMessageW(GetDlgItem(dialog, kWriteButton), BM_CLICK, 0, 0);
        std::fprintf(report, "status-after-write=%s\n", ControlText(dialog, kStatusLine).c_str());
    }

    if (!devicesCaption.empty() &&
        !ReportDevices(report, "devices", dialog, started, devicesCaption))
        return Fail("the Devices window did not open");
    if (!unplug.empty()) {
        std::fprintf(report, "tree-items-before-unplug=%d\n", TreeItemCount(dialog));
        std::fprintf(report, "tree-items-after-unplug=%d\n",
                     TreeItemsAfterUnplug(dialog, bench, unplug));
        if (!devicesCaption.empty() &&
            !ReportDevices(report, "devices-after-unplug", dialog, started, devicesCaption))
            return Fail("the Devices window did not open again");
    }

    if (dpiChange != 0) {
        const DpiReadings before = ReadDpiReadings(dialog);
        const RECT suggested = SendDpiChange(dialog, started.hProcess, dpiChange);
        const DpiReadings after = ReadDpiReadings(dialog);
        std::fprintf(report, "dpi-suggested=%ldx%ld\n", suggested.right - suggested.left,
                     suggested.bottom - suggested.top);
        std::fprintf(report, "dpi-window=%dx%d\n", after.windowWidth, after.windowHeight);
        std::fprintf(report, "read-button-width-before=%d\nread-button-width-after=%d\n",
                     before.readButtonWidth, after.readButtonWidth);
        std::fprintf(report, "combo-height-before=%d\ncombo-height-after=%d\n", before.comboHeight,
                     after.comboHeight);
        std::fprintf(report, "toolbar-button-height-before=%d\ntoolbar-button-height-after=%d\n",
                     before.toolbarButtonHeight, after.toolbarButtonHeight);
        std::fprintf(report, "tree-below-toolbar-after=%d\n", after.treeBelowToolbar ? 1 : 0);
    }

    PostMessageW(dialog, WM_CLOSE, 0, 0);
    DWORD status = STILL_ACTIVE;
    if (WaitForSingleObject(started.hProcess, kExitTimeoutMilliseconds) == WAIT_OBJECT_0)
        GetExitCodeProcess(started.hProcess, &status);
    std::fprintf(report, "exit=%lu\n", static_cast<unsigned long>(status));
    std::fclose(report);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return status == 0 ? 0 : Fail("the program did not end with status 0");
}
