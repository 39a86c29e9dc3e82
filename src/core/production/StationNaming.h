// SPDX-License-Identifier: Apache-2.0
// How a station takes its name within a job, one rule for lorvane-cli and the windows: a given
// name is taken as it stands; without one the station is the host's name and the first number no
// running station of the job holds (host-1, host-2, ...), so that two fixtures on one host never
// share a name. A name a process of this host held when it ended (killed, say) is taken over at
// once instead of after its lease expires.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/production/StationScheduler.h"

namespace lorvane {

// The most numbered names a station without a name tries on one host.
inline constexpr int kDefaultStationNames = 99;

struct StationLaunch {
    Job job;
    // Empty: host-N.
    std::string station;
    std::string host;
    std::int64_t process = 0;
    std::string operatorName;
    bool includePresent = false;
    bool reprogram = false;
    bool verifyOnly = false;
    // At most this many units at once; 0: every chip present.
    std::size_t unitsAtOnce = 0;
};

struct LaunchedStation {
    // Set once a name was tried: the started station when `started` is Ok.
    std::unique_ptr<StationScheduler> scheduler;
    // StationRunning when every name tried is held.
    StoreResult<StationStart> started;
};

// Whether a process of this host runs (platform::ProcessRuns).
using ProcessRunsQuery = std::function<bool(std::int64_t process)>;
// Called with each name before its start is tried: what the name's last run left in its journal
// is stored before its units are spoiled.
using BeforeStationStart = std::function<void(const std::string& name)>;

LaunchedStation StartStationNamed(const StationServices& services, const StationLaunch& launch,
                                  const ProcessRunsQuery& processRuns,
                                  const BeforeStationStart& beforeStart);

}  // namespace lorvane
