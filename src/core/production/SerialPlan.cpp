// SPDX-License-Identifier: Apache-2.0
// The serial plan's rules.
#include "core/production/SerialPlan.h"

#include <algorithm>
#include <set>

namespace lorvane {

// Checks a serial plan and turns its numbers into serial texts. CheckSerialPlan sends a list plan
// to CheckSerialList and tests a counter plan itself; both stop at the first problem. SerialText
// maps a number to its text, and SerialLength gives the size that is compared with the layout's
// capacity. ParseSerialList only splits a file's bytes, so a bad or repeated serial shows up when
// the plan is checked.
bool IsSerialCharacter(char character) {
    return character >= 0x20 && character <= 0x7E && character != ',' && character != '"' &&
           character != ';';
}

// Appends the base's highest digit once per turn: width 3 in base 16 gives 15, 255, 4095. Ten
// hexadecimal digits need 40 bits, so no permitted width overflows.
std::uint64_t LargestSerialNumber(std::uint32_t width, std::uint32_t base) {
    std::uint64_t largest = 0;
    for (std::uint32_t i = 0; i < width; ++i)
        largest = largest * base + (base - 1);
    return largest;
}

namespace {

SerialPlanCheck CheckSerialList(const SerialPlan& plan, ConfigLayout layout) {
    // Views into plan.list, which stays unchanged during the check, so no serial is copied.
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < plan.list.size(); ++i) {
        const std::string& serial = plan.list[i];
        const std::size_t line = i + 1;
        if (serial.empty() || !std::all_of(serial.begin(), serial.end(), IsSerialCharacter))
            return {SerialPlanProblem::BadListSerial, line};
        if (!seen.insert(serial).second)
            return {SerialPlanProblem::DuplicateListSerial, line};
        if (serial.size() > SerialCapacity(layout))
            return {SerialPlanProblem::DoesNotFit, line};
    }
    if (plan.first != 0 || plan.last != plan.list.size() - 1)
        return {SerialPlanProblem::FirstAfterLast, 0};
    return {};
}

}  // namespace

SerialPlanCheck CheckSerialPlan(const SerialPlan& plan, ConfigLayout layout) {
    if (plan.IsList())
        return CheckSerialList(plan, layout);
    // Must come before LargestSerialNumber, which relies on a bounded width.
    if (plan.width == 0 || plan.width > kMaxSerialWidth)
        return {SerialPlanProblem::BadWidth};
    if (plan.last > LargestSerialNumber(plan.width, plan.base))
        return {SerialPlanProblem::LastTooWide};
    if (plan.first > plan.last)
        return {SerialPlanProblem::FirstAfterLast};
    if (!std::all_of(plan.prefix.begin(), plan.prefix.end(), IsSerialCharacter))
        return {SerialPlanProblem::BadPrefix};
    if (SerialLength(plan) > SerialCapacity(layout))
        return {SerialPlanProblem::DoesNotFit};
    return {};
}

std::vector<std::string> ParseSerialList(std::string_view bytes, std::vector<std::size_t>& lines) {
    std::vector<std::string> serials;
    lines.clear();
    std::size_t lineNumber = 0;
    while (!bytes.empty()) {
        ++lineNumber;
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // The last line may lack its LF; the rest then becomes empty and ends the loop.
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        serials.emplace_back(line);
        lines.push_back(lineNumber);
    }
    return serials;
}

std::string SerialText(const SerialPlan& plan, std::uint64_t number) {
    if (plan.IsList())
        return number < plan.list.size() ? plan.list[number] : std::string();
    constexpr const char* kDigits = "0123456789ABCDEF";
    std::string digits;
    // Runs at least once, so 0 yields the digit "0". With width 4, 42 becomes "42" and is then
    // padded to "0042".
    do {
        digits.insert(digits.begin(), kDigits[number % plan.base]);
        number /= plan.base;
    } while (number != 0);
    if (digits.size() < plan.width)
        digits.insert(0, plan.width - digits.size(), '0');
    return plan.prefix + digits;
}

std::size_t SerialLength(const SerialPlan& plan) {
    if (!plan.IsList())
        return plan.prefix.size() + plan.width;
    std::size_t longest = 0;
    for (const std::string& serial : plan.list)
        longest = std::max(longest, serial.size());
    return longest;
}

}  // namespace lorvane
