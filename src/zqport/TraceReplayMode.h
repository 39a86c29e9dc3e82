// SPDX-License-Identifier: Apache-2.0
// Replay mode: with LORVANE_ZQPORT_REPLAY naming a trace, the library answers every call from that
// trace (core/trace/TraceReplay.h) instead of from the simulated chips, the port of a handle being
// the name of the file it has open. The first call that departs from the trace, and at the end a
// recorded call that never came, is reported on standard error and ends the program with
// kReplayDepartureStatus; a trace that cannot be read ends it the same way at the first call.
#pragma once

#include <cstdint>

#include "core/trace/PortTrace.h"
#include "zqport.h"

namespace lorvane::sim {

// A call's arguments as the exported function got them; null for those it does not have.
struct ReplayArguments {
    std::uint8_t* chip = nullptr;
    std::uint32_t* length = nullptr;  // read functions: the length's place
    std::uint32_t lengthValue = 0;    // write functions: the length passed
    const std::uint8_t* recordIn = nullptr;
    std::uint8_t* recordOut = nullptr;
};

bool ReplayModeOn();

// The recorded result of the call, with its recorded outputs written into the arguments.
int ReplayCall(TracedFunction function, ZQPORT_HANDLE handle, const ReplayArguments& arguments);

}  // namespace lorvane::sim
