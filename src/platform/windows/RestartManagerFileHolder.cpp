// SPDX-License-Identifier: Apache-2.0
// The holder of a file on Windows, from the Restart Manager: a session with the file registered
// lists the processes that have it open (see FileHolder.h).
#include <windows.h>
// After <windows.h>, which it needs.
#include <restartmanager.h>

#include <array>
#include <string>
#include <string_view>

#include "platform/FileHolder.h"
#include "platform/windows/WideText.h"

namespace lorvane::platform {

namespace {

// The few holders a port file can have; the first other than this process counts.
constexpr UINT kListedProcesses = 8;

}  // namespace

std::optional<PortHolder> FindFileHolder(const std::filesystem::path& file) {
    DWORD session = 0;
    std::array<WCHAR, CCH_RM_SESSION_KEY + 1> key{};
    if (RmStartSession(&session, 0, key.data()) != ERROR_SUCCESS)
        return std::nullopt;
    std::optional<PortHolder> holder;
    const std::wstring name = file.wstring();
    LPCWSTR names[] = {name.c_str()};
    if (RmRegisterResources(session, 1, names, 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
        std::array<RM_PROCESS_INFO, kListedProcesses> processes{};
        UINT needed = 0;
        UINT count = kListedProcesses;
        DWORD reasons = 0;
        const DWORD listed = RmGetList(session, &needed, &count, processes.data(), &reasons);
        if (listed == ERROR_SUCCESS || listed == ERROR_MORE_DATA) {
            for (UINT i = 0; i < count && i < kListedProcesses; ++i) {
                const DWORD id = processes[i].Process.dwProcessId;
                if (id == GetCurrentProcessId())
                    continue;
                holder = PortHolder{Utf8FromWide(std::wstring_view(processes[i].strAppName)),
                                    static_cast<int>(id)};
                break;
            }
        }
    }
    RmEndSession(session);
    return holder;
}

}  // namespace lorvane::platform
