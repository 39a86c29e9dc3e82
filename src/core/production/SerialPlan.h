// SPDX-License-Identifier: Apache-2.0
// A job's serial plan: a fixed prefix and a counter of a fixed width, from a first to a last
// number (prefix LN3, width 4, 0 to 9999: LN30000 ... LN39999). Serials never grow past the width:
// when the last number has been handed out the plan is used up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/record/ConfigRecord.h"
#include "core/record/StringBlock.h"

namespace lorvane {

// The widest counter: as many digits as the full layout's serial block holds characters (10).
inline constexpr std::uint32_t kMaxSerialWidth =
    static_cast<std::uint32_t>(SerialCapacity(ConfigLayout::Full));

struct SerialPlan {
    // Latin-1 bytes, as the form's serial edit holds them.
    std::string prefix;
    std::uint64_t first = 0;
    std::uint32_t width = 0;
    std::uint64_t last = 0;
    bool operator==(const SerialPlan&) const = default;
};

enum class SerialPlanProblem {
    None,
    // The width is 0 or above kMaxSerialWidth.
    BadWidth,
    // The last number has more digits than the width.
    LastTooWide,
    FirstAfterLast,
    // The prefix holds a zero byte, which ends a serial text.
    BadPrefix,
    // Prefix and counter do not fit the family's serial block whole.
    DoesNotFit,
};

struct SerialPlanProblemText {
    SerialPlanProblem problem;
    // printf format; DoesNotFit takes the serial's length and the block's capacity.
    const char* format;
};

inline constexpr SerialPlanProblemText kSerialPlanProblemTexts[] = {
    {SerialPlanProblem::None, ""},
    {SerialPlanProblem::BadWidth, "the serial width must be 1 to 10 digits"},
    {SerialPlanProblem::LastTooWide, "the last serial number has more digits than the width"},
    {SerialPlanProblem::FirstAfterLast, "the first serial number is after the last"},
    {SerialPlanProblem::BadPrefix, "the serial prefix holds a character a serial cannot hold"},
    {SerialPlanProblem::DoesNotFit,
     "the serials have %u characters; the family's serial block holds %u"},
};

constexpr const char* SerialPlanProblemFormat(SerialPlanProblem problem) {
    for (const SerialPlanProblemText& text : kSerialPlanProblemTexts) {
        if (text.problem == problem)
            return text.format;
    }
    return "";
}

// The largest number of `width` digits (9999 for 4); width at most kMaxSerialWidth.
std::uint64_t LargestSerialNumber(std::uint32_t width);

// The first problem of the plan for a family whose serial block is of `layout`.
SerialPlanProblem CheckSerialPlan(const SerialPlan& plan, ConfigLayout layout);

// The prefix followed by `number` zero-padded to the width.
std::string SerialText(const SerialPlan& plan, std::uint64_t number);

// The length of every serial of the plan.
constexpr std::size_t SerialLength(const SerialPlan& plan) {
    return plan.prefix.size() + plan.width;
}

}  // namespace lorvane
