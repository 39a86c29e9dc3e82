// SPDX-License-Identifier: Apache-2.0
// The station's operating system on Windows (see StationProcess.h). A hot-plug monitor's
// FileDescriptor is a Win32 handle there (a change notification on a bench), signalled while
// events wait.
#include <lmcons.h>
#include <windows.h>

#include <iterator>

#include "platform/StationProcess.h"
#include "platform/windows/WideText.h"
#include "platform/windows/Win32Handle.h"

namespace lorvane::platform {

std::string HostName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 256] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size) || size == 0)
        return "station";
    return Utf8FromWide(std::wstring_view(name, size));
}

std::string UserName() {
    wchar_t name[UNLEN + 1] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    if (!GetUserNameW(name, &size) || size == 0)
        return {};
    return Utf8FromWide(name);  // the size counts the terminating zero
}

std::int64_t CurrentProcessId() {
    return static_cast<std::int64_t>(GetCurrentProcessId());
}

bool WaitForHotplugEvents(HotplugMonitor* monitor, std::chrono::milliseconds limit) {
    const auto milliseconds = static_cast<DWORD>(limit.count());
    if (monitor == nullptr) {
        Sleep(milliseconds);
        return false;
    }
    return WaitForSingleObject(ToWin32Handle(monitor->FileDescriptor()), milliseconds) ==
           WAIT_OBJECT_0;
}

// A console shows the line's control sequences once virtual terminal processing is on; a console
// that refuses it (before Windows 10) gets no progress line.
bool StandardOutputShowsProgressLine() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output == nullptr || output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &mode))
        return false;
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

}  // namespace lorvane::platform
