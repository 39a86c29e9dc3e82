// SPDX-License-Identifier: Apache-2.0
// The small services of discovery on Linux: the debug line on standard error (only when
// LORVANE_DEBUG is set) and the wait before an arrival's rebuild.
#pragma once

#include <string_view>

#include "core/discovery/DiscoveryServices.h"

namespace lorvane::platform {

inline constexpr const char* kDebugVariable = "LORVANE_DEBUG";

class StderrDebugLog : public DebugLog {
  public:
    void DebugOutput(std::string_view line) override;
};

class ThreadSleeper : public Sleeper {
  public:
    void SleepMilliseconds(int milliseconds) override;
};

}  // namespace lorvane::platform
