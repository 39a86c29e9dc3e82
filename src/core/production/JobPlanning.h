// SPDX-License-Identifier: Apache-2.0
// A new job's plan from what people give: the golden profile's bytes (a .cfg file as read), the
// job's name and the serial plan as typed (a decimal or hexadecimal counter, or a customer's list
// of serials as the list file's bytes). The family comes from the profile's ChipType and must be
// one Lorvane knows that supports configuration; the plan is refused when its serials cannot fit
// that family's serial block whole, or when the profile leaves a field empty that every unit's
// write needs. lorvane-cli's `job create` and the Production window both plan jobs here.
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
    // kDecimalSerials or kHexadecimalSerials.
    std::uint32_t serialBase = kDecimalSerials;
    // The bytes of a customer's list of serials, one a line; when given, the counter's fields
    // above are not used.
    std::optional<std::string> serialList;
};

enum class JobPlanProblem {
    None,
    // The job's name breaks the rule of given names.
    BadName,
    // The profile has no ChipType key.
    NoChipFamily,
    // The ChipType names no family Lorvane knows, or one without configuration memory.
    UnknownFamily,
    NotConfigurable,
    // The serial plan is wrong for the family (prefix, width, first and last, list, fit).
    SerialPlan,
    // A field every write needs is empty in the profile.
    ProfileIncomplete,
};

struct JobPlanResult {
    JobPlan plan;
    JobPlanProblem problem = JobPlanProblem::None;
    // Why the plan is refused (UTF-8, one line); empty when it is not.
    std::string message;
};

JobPlanResult PlanJob(const JobRequest& request);

}  // namespace lorvane
