// SPDX-License-Identifier: Apache-2.0
// The replay's trace from _wgetenv, its stop with TerminateProcess, which is safe while the DLL is
// being unloaded too, where ExitProcess is not (see ReplaySystem.h).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "zqport/ReplaySystem.h"

namespace lorvane::sim {

std::optional<std::filesystem::path> ReplayTraceFile() {
    const std::string name(kReplayVariable);
    const wchar_t* file = _wgetenv(std::wstring(name.begin(), name.end()).c_str());
    if (file == nullptr || *file == L'\0')
        return std::nullopt;
    return std::filesystem::path(file);
}

void StopProcess(std::string_view report, int status) {
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    ExitProcess(static_cast<UINT>(status));
}

}  // namespace lorvane::sim
