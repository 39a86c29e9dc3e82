// SPDX-License-Identifier: Apache-2.0
// The hexadecimal and decimal text rules and the serial number's count-up.
#include <gtest/gtest.h>

#include <climits>

#include "core/text/TextNumbers.h"

namespace lorvane {
namespace {

// One character that is no hex digit turns the whole result into 0, with no prefix, sign or blank
// accepted. A result of 0 therefore does not tell bad text from empty text or a real zero.
TEST(ParseHexText, WeighsFromTheLastCharacterAndRejectsAnyNonDigit) {
    const struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"5E2B", 0x5E2B}, {"5e2b", 0x5E2B}, {"ffff", 0xFFFF},   {"7", 7},    {"0443", 0x443},
        {"", 0},          {"12G4", 0},      {"0x12", 0},        {"12 4", 0}, {" 12", 0},
        {"-1", 0},        {"+1", 0},        {"12345", 0x12345},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHexText(c.text), c.value) << '"' << c.text << '"';
}

// Unlike the hex rule, this keeps the digits read before the first other character, and a number
// too large for a long stops at its limit.
TEST(LeadingDecimal, TakesBlanksSignAndDigitsUpToTheFirstOtherCharacter) {
    const struct {
        const char* text;
        long value;
    } cases[] = {
        {"200", 200},
        {"  42", 42},
        {"\t7", 7},
        {"+5", 5},
        {"-20", -20},
        {"12ab", 12},
        {"CD34", 0},
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {"0009", 9},
        {"1 2", 1},
        {"99999999999999999999", LONG_MAX},
        {"-99999999999999999999", LONG_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingDecimal(c.text), c.value) << '"' << c.text << '"';
}

// Up to four characters are counted as one number and lose leading zeros: "0009" gives "10".
// Longer texts keep their front and pad the last four: "X0001" gives "X0002". "CD34" reads as 0,
// hence "0001", and "9999" grows to five digits.
TEST(AdvanceSerialText, CountsUpShortTextsWholeAndLongTextsInTheirLastFour) {
    const struct {
        const char* text;
        const char* next;
    } cases[] = {
        {"ABCD0041", "ABCD0042"}, {"ABCDEF9999", "ABCDEF10000"}, {"12", "13"},
        {"0009", "10"},           {"AB12CD34", "AB120001"},      {"", "1"},
        {"9999", "10000"},        {"6C41300468", "6C41300469"},  {"X0001", "X0002"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdvanceSerialText(c.text), c.next) << '"' << c.text << '"';
}

}  // namespace
}  // namespace lorvane
