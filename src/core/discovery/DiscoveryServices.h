// SPDX-License-Identifier: Apache-2.0
// Small platform services of discovery: the debug output line and the wait before an arrival's
// rebuild.
#pragma once

#include <string_view>

namespace lorvane {

class DebugLog {
  public:
    virtual ~DebugLog() = default;
    virtual void DebugOutput(std::string_view line) = 0;
};

class Sleeper {
  public:
    virtual ~Sleeper() = default;
    virtual void SleepMilliseconds(int milliseconds) = 0;
};

}  // namespace lorvane
