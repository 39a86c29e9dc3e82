// SPDX-License-Identifier: Apache-2.0
// The time stamps of the production log: UTC, ISO 8601 with milliseconds
// (2026-12-21T10:49:59.123Z), which sort as text in the order they were taken.
#pragma once

#include <chrono>
#include <string>

namespace lorvane {

class StationClock {
  public:
    virtual ~StationClock() = default;
    virtual std::string Now() = 0;
};

std::string UtcTimeText(std::chrono::system_clock::time_point time);

// The system's clock.
class UtcClock : public StationClock {
  public:
    std::string Now() override { return UtcTimeText(std::chrono::system_clock::now()); }
};

}  // namespace lorvane
