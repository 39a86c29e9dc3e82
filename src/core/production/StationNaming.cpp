// SPDX-License-Identifier: Apache-2.0
// The station's name: the one given, else the host's with the first free number.
#include "core/production/StationNaming.h"

namespace lorvane {

LaunchedStation StartStationNamed(const StationServices& services, const StationLaunch& launch,
                                  const ProcessRunsQuery& processRuns,
                                  const BeforeStationStart& beforeStart) {
    LaunchedStation launched;
    const int names = launch.station.empty() ? kDefaultStationNames : 1;
    for (int number = 1; number <= names; ++number) {
        const std::string name =
            launch.station.empty() ? launch.host + "-" + std::to_string(number) : launch.station;
        if (beforeStart)
            beforeStart(name);
        StationIdentity identity{name, launch.host, launch.process, launch.operatorName};
        const auto start = [&] {
            launched.scheduler = std::make_unique<StationScheduler>(services, launch.job, identity,
                                                                    launch.unitsAtOnce);
            if (launch.reprogram)
                launched.scheduler->ReprogramProgrammedChips();
            if (launch.verifyOnly)
                launched.scheduler->VerifyOnly();
            launched.started = launched.scheduler->Start(launch.includePresent);
        };
        start();
        // A station of this host that was killed holds its name until the lease expires; a
        // process that is gone holds nothing.
        if (launched.started.status.problem == StoreProblem::StationRunning &&
            launched.started.value.holderHost == launch.host &&
            !processRuns(launched.started.value.holderProcess)) {
            identity.endedProcess = launched.started.value.holderProcess;
            start();
        }
        if (launched.started.status.problem != StoreProblem::StationRunning)
            break;
    }
    return launched;
}

}  // namespace lorvane
