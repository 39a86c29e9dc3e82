// SPDX-License-Identifier: Apache-2.0
// What replay mode needs from the operating system: the trace named by the environment variable
// LORVANE_ZQPORT_REPLAY, and a report on standard error that ends the process.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace lorvane::sim {

inline constexpr const char* kReplayVariable = "LORVANE_ZQPORT_REPLAY";

// The file the variable names; empty when it is unset or empty.
std::optional<std::filesystem::path> ReplayTraceFile();

// Writes `report` to standard error and ends the process with `status` at once, from an ordinary
// call as well as while the library is unloaded, without running the program's own clean-up.
[[noreturn]] void StopProcess(std::string_view report, int status);

}  // namespace lorvane::sim
