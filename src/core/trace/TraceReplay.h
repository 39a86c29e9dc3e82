// SPDX-License-Identifier: Apache-2.0
// Replaying a trace: each call that comes is answered with the outputs and result of the next
// recorded call on the same port, once its function and inputs are the recorded ones. The calls
// of each port come in the recorded order; calls on different ports may interleave otherwise (a
// station works on several chips at once). The first call that departs from the trace, and at the
// end any recorded call that never came, is reported: which call, what was expected, what came.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/trace/PortTrace.h"

namespace lorvane {

// The exit status of a program whose replay departed from its trace.
inline constexpr int kReplayDepartureStatus = 86;

class TraceReplay {
  public:
    explicit TraceReplay(std::vector<TracedCall> calls);

    // `came` holds the function, port and inputs of a call. Fills in its outputs and result from
    // the trace; the report when the call departs from it.
    std::optional<std::string> Answer(TracedCall& came);
    // The report when recorded calls never came; empty when every one did.
    std::optional<std::string> Unanswered() const;

  private:
    std::vector<TracedCall> calls_;
    std::vector<bool> answered_;
    std::uint64_t came_ = 0;
};

}  // namespace lorvane
