// SPDX-License-Identifier: Apache-2.0
// Planning a job: the family, the serial plan's checks, the probe write of the first serial.
#include "core/production/JobPlanning.h"

#include <algorithm>

#include "core/production/GoldenProfile.h"
#include "core/production/UnitReasons.h"
#include "core/text/FormattedText.h"
#include "core/text/Latin1.h"

namespace lorvane {

namespace {

const char* const kNoChipFamily =
    "the golden profile names no chip family (ChipType): save it from a chip";

JobPlanResult Refused(JobPlanResult result, JobPlanProblem problem, std::string message) {
    result.problem = problem;
    result.message = std::move(message);
    return result;
}

}  // namespace

JobPlanResult PlanJob(const JobRequest& request) {
    JobPlanResult result;
    const GoldenProfileFamily family = DescribeGoldenProfile(request.profile);
    if (family.chipName.empty())
        return Refused(result, JobPlanProblem::NoChipFamily, kNoChipFamily);
    const std::optional<std::string> prefix = Utf8ToLatin1(request.serialPrefix);
    if (!prefix && !request.serialPrefix.empty()) {
        return Refused(result, JobPlanProblem::PrefixNotLatin1,
                       SerialPlanProblemFormat(SerialPlanProblem::BadPrefix));
    }
    result.plan =
        JobPlan{request.name, family.chipName, family.layout, request.profile,
                SerialPlan{prefix.value_or(""), request.serialFirst, request.serialWidth, 0}};
    SerialPlan& serials = result.plan.serials;
    serials.last = request.serialLast.value_or(
        LargestSerialNumber(std::min(request.serialWidth, kMaxSerialWidth)));
    const SerialPlanProblem problem = CheckSerialPlan(serials, family.layout);
    if (problem != SerialPlanProblem::None) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        return Refused(result, JobPlanProblem::SerialPlan,
                       FormattedText(SerialPlanProblemFormat(problem),
                                     static_cast<unsigned>(SerialLength(serials)),
                                     static_cast<unsigned>(SerialCapacity(family.layout))));
#pragma GCC diagnostic pop
    }
    // A profile that leaves a required field empty, or a power the family cannot hold, would fail
    // every unit.
    ConfigRecord fullProbe;
    CompactConfigRecord compactProbe;
    const std::string probeSerial = SerialText(serials, serials.first);
    const bool complete =
        family.layout == ConfigLayout::Full
            ? BuildUnitRecord(result.plan.profile, family.layout, probeSerial, fullProbe)
            : BuildUnitRecord(result.plan.profile, family.layout, probeSerial, compactProbe);
    if (!complete) {
        return Refused(result, JobPlanProblem::ProfileIncomplete,
                       UnitFailureFormat(UnitFailure::ProfileIncomplete));
    }
    return result;
}

}  // namespace lorvane
