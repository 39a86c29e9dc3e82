// SPDX-License-Identifier: Apache-2.0
// The serial plan: the texts it hands out and the plans a job refuses.
#include <gtest/gtest.h>

#include "core/production/SerialPlan.h"

namespace lorvane::testing {
namespace {

// The plan's fields are prefix, first number, width and last number: 42 at width 4 becomes 0042
// behind LN3.
TEST(SerialText, PadsTheCounterToTheWidthBehindThePrefix) {
    const SerialPlan plan{"LN3", 0, 4, 9999};
    EXPECT_EQ(SerialText(plan, 0), "LN30000");
    EXPECT_EQ(SerialText(plan, 42), "LN30042");
    EXPECT_EQ(SerialText(plan, 9999), "LN39999");
    // The last number here is beyond 32 bits, so the counter has to be a 64-bit one.
    EXPECT_EQ(SerialText(SerialPlan{"", 7, 10, 9999999999}, 7), "0000000007");
}

TEST(SerialText, CountsInUpperCaseHexadecimalOrHandsOutTheListInItsOrder) {
    // The width counts hexadecimal digits here: 0xAB at width 3 is 0AB, which gives LN30AB.
    const SerialPlan hex{"LN3", 0, 3, 0xFFF, kHexadecimalSerials};
    EXPECT_EQ(SerialText(hex, 0), "LN3000");
    EXPECT_EQ(SerialText(hex, 0xAB), "LN30AB");
    EXPECT_EQ(SerialText(hex, 0xFFF), "LN3FFF");
    // The largest number is 16 to the power of the width, less one; ten digits take 40 bits.
    EXPECT_EQ(LargestSerialNumber(3, kHexadecimalSerials), 0xFFFu);
    EXPECT_EQ(LargestSerialNumber(10, kHexadecimalSerials), 0xFFFFFFFFFFull);
    // In a list plan the number is a zero-based index, so two serials make `last` 1. The list is
    // not sorted: CUST-7 stays ahead of CUST-3.
    const SerialPlan list(std::vector<std::string>{"CUST-7", "CUST-3"});
    EXPECT_EQ(list.last, 1u);
    EXPECT_EQ(SerialText(list, 0), "CUST-7");
    EXPECT_EQ(SerialText(list, 1), "CUST-3");
    EXPECT_EQ(SerialLength(list), 6u);
}

TEST(ParseSerialList, TakesOneSerialALineAndSkipsBlankLines) {
    std::vector<std::size_t> lines;
    EXPECT_EQ(ParseSerialList("A1\r\n\nB2\nC 3\n", lines),
              (std::vector<std::string>{"A1", "B2", "C 3"}));
    EXPECT_EQ(lines, (std::vector<std::size_t>{1, 3, 4}));
    EXPECT_TRUE(ParseSerialList("\n\r\n", lines).empty());
}

TEST(CheckSerialPlan, RefusesPlansThatCannotBeHandedOutWhole) {
    struct Case {
        SerialPlan plan;
        ConfigLayout layout;
        SerialPlanProblem expected;
    };
    // Prefix and width together may fill 10 characters in the full layout and 8 in the compact
    // one: LN34567 with 4 digits makes 11. A width of 11 is reported as BadWidth although it would
    // not fit either. The prefix with a NUL is given its length, as a plain literal would end at
    // "L".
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
        {{"LN3", 0, 4, 0xFFFF, kHexadecimalSerials}, ConfigLayout::Full, SerialPlanProblem::None},
        {{"LN3", 0, 4, 0x10000, kHexadecimalSerials},
         ConfigLayout::Full,
         SerialPlanProblem::LastTooWide},
        // Separators of reports and label printers, a line break, a byte beyond ASCII.
        {{"LN,", 0, 4, 9999}, ConfigLayout::Full, SerialPlanProblem::BadPrefix},
        {{"LN\"", 0, 4, 9999}, ConfigLayout::Full, SerialPlanProblem::BadPrefix},
        {{"LN;", 0, 4, 9999}, ConfigLayout::Full, SerialPlanProblem::BadPrefix},
        {{"LN\n", 0, 4, 9999}, ConfigLayout::Full, SerialPlanProblem::BadPrefix},
        {{"LN\xE9", 0, 4, 9999}, ConfigLayout::Full, SerialPlanProblem::BadPrefix},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckSerialPlan(c.plan, c.layout).problem, c.expected)
            << c.plan.prefix << " " << c.plan.width << " " << c.plan.first << ".." << c.plan.last;
    }
}

TEST(CheckSerialPlan, RefusesAListWithADuplicateABadCharacterOrASerialTooLong) {
    struct Case {
        std::vector<std::string> list;
        ConfigLayout layout;
        SerialPlanProblem expected;
        std::size_t position;
    };
    // The position is one-based, and 0 means no problem. A duplicate is reported where it repeats:
    // the second A1 is at 3.
    const Case cases[] = {
        {{"A1", "A2"}, ConfigLayout::Full, SerialPlanProblem::None, 0},
        {{"A1", "A2", "A1"}, ConfigLayout::Full, SerialPlanProblem::DuplicateListSerial, 3},
        {{"A1", "A;2"}, ConfigLayout::Full, SerialPlanProblem::BadListSerial, 2},
        {{"A1\t"}, ConfigLayout::Full, SerialPlanProblem::BadListSerial, 1},
        {{"ABCDEFGHIJ"}, ConfigLayout::Full, SerialPlanProblem::None, 0},
        {{"ABCDEFGHIJK"}, ConfigLayout::Full, SerialPlanProblem::DoesNotFit, 1},
        {{"A1", "ABCDEFGHI"}, ConfigLayout::Compact, SerialPlanProblem::DoesNotFit, 2},
    };
    for (const Case& c : cases) {
        // For a list, `line` holds the place of the refused serial in it. The failure texts call
        // back(), so each case needs at least one serial.
        const SerialPlanCheck check = CheckSerialPlan(SerialPlan(c.list), c.layout);
        EXPECT_EQ(check.problem, c.expected) << c.list.back();
        EXPECT_EQ(check.line, c.position) << c.list.back();
    }
}

}  // namespace
}  // namespace lorvane::testing
