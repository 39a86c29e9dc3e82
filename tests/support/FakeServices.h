// SPDX-License-Identifier: Apache-2.0
// The debug log and the sleeper for tests: both only record what they were asked to do.
#pragma once

#include <string>
#include <vector>

#include "core/discovery/DiscoveryServices.h"

namespace lorvane::testing {

class RecordingDebugLog : public DebugLog {
  public:
    std::vector<std::string> lines;
    void DebugOutput(std::string_view line) override { lines.emplace_back(line); }
};

class RecordingSleeper : public Sleeper {
  public:
    std::vector<int> sleeps;
    void SleepMilliseconds(int milliseconds) override { sleeps.push_back(milliseconds); }
};

}  // namespace lorvane::testing
