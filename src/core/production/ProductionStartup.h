// SPDX-License-Identifier: Apache-2.0
// How a station PC opens the Production window at log-in (lorvane --production JOB --station NAME
// --operator NAME): the job chosen, the station named, and the operator's view (the job's creation
// hidden, the whole screen) when a job is given.
#pragma once

#include <string>

namespace lorvane {

struct ProductionStartup {
    // Empty: the window opens as its toolbar button opens it.
    std::string job;
    // Empty: the host name and the first number no running station of the job holds.
    std::string station;
    // Who works the station; shown in the window. Empty: nobody named.
    std::string operatorName;

    bool OperatorMode() const { return !job.empty(); }
};

}  // namespace lorvane
