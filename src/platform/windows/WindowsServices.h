// SPDX-License-Identifier: Apache-2.0
// The small services of discovery and driver generation on Windows: the debug line through
// OutputDebugStringW, Sleep, the local time, the folder for new driver folders, Explorer through
// ShellExecuteW and the installer run through CreateProcessW.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/discovery/DiscoveryServices.h"
#include "core/driver/DriverServices.h"

namespace lorvane::platform {

class DebuggerOutputLog : public DebugLog {
  public:
    // The line is UTF-8; the debugger gets it as UTF-16.
    void DebugOutput(std::string_view line) override;
};

class WindowsSleeper : public Sleeper {
  public:
    void SleepMilliseconds(int milliseconds) override;
};

class WindowsDriverSystem : public DriverSystem {
  public:
    LocalTime Now() override;
    // The executable's folder when this user may create files in it; else
    // %LOCALAPPDATA%\lorvane\drivers, created when missing.
    std::filesystem::path ProgramFolder() override;
    // Explorer on the folder ("explore").
    void ShowFolder(const std::filesystem::path& folder) override;
    // The installer with its arguments and working folder, hidden (CreateProcessW), waited for.
    std::optional<std::uint32_t> RunInstaller(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& workingFolder) override;
    // pnputil.exe in the native system folder: System32, or for a 32-bit program on 64-bit
    // Windows the Sysnative alias of it (its own System32 is SysWOW64, which has no pnputil).
    std::optional<std::filesystem::path> DriverStoreTool() override;
};

}  // namespace lorvane::platform
