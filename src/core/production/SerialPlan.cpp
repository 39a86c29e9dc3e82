// SPDX-License-Identifier: Apache-2.0
// The serial plan's rules.
#include "core/production/SerialPlan.h"

namespace lorvane {

std::uint64_t LargestSerialNumber(std::uint32_t width) {
    std::uint64_t largest = 0;
    for (std::uint32_t i = 0; i < width; ++i)
        largest = largest * 10 + 9;
    return largest;
}

SerialPlanProblem CheckSerialPlan(const SerialPlan& plan, ConfigLayout layout) {
    if (plan.width == 0 || plan.width > kMaxSerialWidth)
        return SerialPlanProblem::BadWidth;
    if (plan.last > LargestSerialNumber(plan.width))
        return SerialPlanProblem::LastTooWide;
    if (plan.first > plan.last)
        return SerialPlanProblem::FirstAfterLast;
    if (plan.prefix.find('\0') != std::string::npos)
        return SerialPlanProblem::BadPrefix;
    if (SerialLength(plan) > SerialCapacity(layout))
        return SerialPlanProblem::DoesNotFit;
    return SerialPlanProblem::None;
}

std::string SerialText(const SerialPlan& plan, std::uint64_t number) {
    std::string digits = std::to_string(number);
    if (digits.size() < plan.width)
        digits.insert(0, plan.width - digits.size(), '0');
    return plan.prefix + digits;
}

}  // namespace lorvane
