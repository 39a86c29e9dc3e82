// SPDX-License-Identifier: Apache-2.0
// A new job's plan from what people give: the golden profile's bytes (a .cfg file as read), the
// job's name and the serial plan as typed. The family comes from the profile's ChipType; the plan
// is refused when its serials cannot fit that family's serial block whole, or when the profile
// leaves a field empty that every unit's write needs. lorvane-cli's `job create` and the
// Production window both plan jobs here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/production/ProductionJob.h"

namespace lorvane {

struct JobRequest {
    std::string name;  // UTF-8
    std::string profile;
    std::string serialPrefix;  // UTF-8, as typed
    std::uint64_t serialFirst = 0;
    std::uint32_t serialWidth = 0;
    // Empty: the largest number of the width.
    std::optional<std::uint64_t> serialLast;
};

enum class JobPlanProblem {
    None,
    // The profile has no ChipType key.
    NoChipFamily,
    // A character of the prefix is none of Latin-1's.
    PrefixNotLatin1,
    // The serial plan is wrong for the family (width, first and last, prefix, fit).
    SerialPlan,
    // A field every write needs is empty in the profile.
    ProfileIncomplete,
};

struct JobPlanResult {
    JobPlan plan;
    JobPlanProblem problem = JobPlanProblem::None;
    // Why the plan is refused (UTF-8); empty when it is not.
    std::string message;
};

JobPlanResult PlanJob(const JobRequest& request);

}  // namespace lorvane
