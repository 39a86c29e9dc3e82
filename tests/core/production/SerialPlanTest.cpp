// SPDX-License-Identifier: Apache-2.0
// The serial plan: the texts it hands out and the plans a job refuses.
#include <gtest/gtest.h>

#include "core/production/SerialPlan.h"

namespace lorvane::testing {
namespace {

TEST(SerialText, PadsTheCounterToTheWidthBehindThePrefix) {
    const SerialPlan plan{"LN3", 0, 4, 9999};
    EXPECT_EQ(SerialText(plan, 0), "LN30000");
    EXPECT_EQ(SerialText(plan, 42), "LN30042");
    EXPECT_EQ(SerialText(plan, 9999), "LN39999");
    EXPECT_EQ(SerialText(SerialPlan{"", 7, 10, 9999999999}, 7), "0000000007");
}

TEST(CheckSerialPlan, RefusesPlansThatCannotBeHandedOutWhole) {
    struct Case {
        SerialPlan plan;
        ConfigLayout layout;
        SerialPlanProblem expected;
    };
    const Case cases[] = {
        {{"LN3", 0, 4, 9999}, ConfigLayout::Full, SerialPlanProblem::None},
        {{"LN3456", 0, 4, 9999}, ConfigLayout::Full, SerialPlanProblem::None},  // 10 characters
        {{"LN34567", 0, 4, 9999}, ConfigLayout::Full, SerialPlanProblem::DoesNotFit},
        {{"LN34", 0, 4, 9999}, ConfigLayout::Compact, SerialPlanProblem::None},  // 8 characters
        {{"LN345", 0, 4, 9999}, ConfigLayout::Compact, SerialPlanProblem::DoesNotFit},
        {{"LN3", 0, 0, 0}, ConfigLayout::Full, SerialPlanProblem::BadWidth},
        {{"", 0, 11, 9}, ConfigLayout::Full, SerialPlanProblem::BadWidth},
        {{"LN3", 0, 4, 10000}, ConfigLayout::Full, SerialPlanProblem::LastTooWide},
        {{"LN3", 51, 4, 50}, ConfigLayout::Full, SerialPlanProblem::FirstAfterLast},
        {{std::string("L\0N", 3), 0, 4, 9999}, ConfigLayout::Full, SerialPlanProblem::BadPrefix},
        {{"", 0, 10, 9999999999}, ConfigLayout::Full, SerialPlanProblem::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckSerialPlan(c.plan, c.layout), c.expected)
            << c.plan.prefix << " " << c.plan.width << " " << c.plan.first << ".." << c.plan.last;
    }
}

}  // namespace
}  // namespace lorvane::testing
