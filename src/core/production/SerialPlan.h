// SPDX-License-Identifier: Apache-2.0
// A job's serial plan: a fixed prefix and a counter of a fixed width, from a first to a last
// number, in decimal (prefix LN3, width 4, 0 to 9999: LN30000 ... LN39999) or in hexadecimal with
// upper-case digits (width 3, 0 to FFF: LN3000 ... LN3FFF); or a customer's list of serials,
// handed out in the list's order (the counter is then the position in the list, 0 to size - 1).
// Serials never grow past the width: when the last number has been handed out the plan is used up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/form/Messages.h"
#include "core/record/ConfigRecord.h"
#include "core/record/StringBlock.h"

namespace lorvane {

// The widest counter: as many digits as the full layout's serial block holds characters (10).
inline constexpr std::uint32_t kMaxSerialWidth =
    static_cast<std::uint32_t>(SerialCapacity(ConfigLayout::Full));

inline constexpr std::uint32_t kDecimalSerials = 10;
inline constexpr std::uint32_t kHexadecimalSerials = 16;

struct SerialPlan {
    SerialPlan() = default;
    // A counter.
    SerialPlan(std::string counterPrefix, std::uint64_t firstNumber, std::uint32_t digits,
               std::uint64_t lastNumber, std::uint32_t counterBase = kDecimalSerials)
        : prefix(std::move(counterPrefix)),
          first(firstNumber),
          width(digits),
          last(lastNumber),
          base(counterBase) {}
    // A customer's list, not empty.
    explicit SerialPlan(std::vector<std::string> serials)
        : last(serials.empty() ? 0 : serials.size() - 1), list(std::move(serials)) {}

    // Latin-1 bytes, as the form's serial edit holds them. Empty for a list.
    std::string prefix;
    std::uint64_t first = 0;
    std::uint32_t width = 0;
    std::uint64_t last = 0;
    // kDecimalSerials or kHexadecimalSerials.
    std::uint32_t base = kDecimalSerials;
    // A customer's serials (printable ASCII); when not empty, prefix and width are unused.
    std::vector<std::string> list;
    bool operator==(const SerialPlan&) const = default;

    bool IsList() const { return !list.empty(); }
};

enum class SerialPlanProblem {
    None,
    // The width is 0 or above kMaxSerialWidth.
    BadWidth,
    // The last number has more digits than the width.
    LastTooWide,
    FirstAfterLast,
    // The prefix holds a character that a serial may not hold.
    BadPrefix,
    // Prefix and counter do not fit the family's serial block whole.
    DoesNotFit,
    // A serial of the list holds a character that a serial may not hold, or is empty.
    BadListSerial,
    // A serial appears twice in the list.
    DuplicateListSerial,
};

struct SerialPlanProblemText {
    SerialPlanProblem problem;
    // DoesNotFit takes the serials' length and the block's capacity, the list's problems the
    // serial (as shown) and its line.
    MessageId message;
};

// One row a problem; None has no message.
inline constexpr SerialPlanProblemText kSerialPlanProblemTexts[] = {
    {SerialPlanProblem::BadWidth, MessageId::SerialBadWidth},
    {SerialPlanProblem::LastTooWide, MessageId::SerialLastTooWide},
    {SerialPlanProblem::FirstAfterLast, MessageId::SerialFirstAfterLast},
    {SerialPlanProblem::BadPrefix, MessageId::SerialBadPrefix},
    {SerialPlanProblem::DoesNotFit, MessageId::SerialDoesNotFit},
    {SerialPlanProblem::BadListSerial, MessageId::SerialListBadSerial},
    {SerialPlanProblem::DuplicateListSerial, MessageId::SerialListDuplicate},
};

// The message of a problem; asked only for one that is not None.
constexpr MessageId SerialPlanProblemMessage(SerialPlanProblem problem) {
    for (const SerialPlanProblemText& text : kSerialPlanProblemTexts) {
        if (text.problem == problem)
            return text.message;
    }
    return MessageId::SerialBadWidth;
}

// True for the characters a prefix or a listed serial may hold: printable ASCII (0x20 to 0x7E)
// except the comma, the double quote and the semicolon, which reports and label printers take as
// separators.
bool IsSerialCharacter(char character);

// The largest number of `width` digits in `base` (9999 for 4 decimal digits, 0xFFF for 3
// hexadecimal ones); width at most kMaxSerialWidth.
std::uint64_t LargestSerialNumber(std::uint32_t width, std::uint32_t base = kDecimalSerials);

struct SerialPlanCheck {
    SerialPlanProblem problem = SerialPlanProblem::None;
    // For a list's problems: the serial's position in the list, counted from 1.
    std::size_t line = 0;
};

// The first problem of the plan for a family whose serial block is of `layout`.
SerialPlanCheck CheckSerialPlan(const SerialPlan& plan, ConfigLayout layout);

// A customer's list from a file's bytes: one serial a line (LF or CR LF); blank lines are
// skipped, no other character is changed. `lines` gets each serial's line number.
std::vector<std::string> ParseSerialList(std::string_view bytes, std::vector<std::size_t>& lines);

// The serial of `number`: the prefix followed by `number` zero-padded to the width in the plan's
// base, or the list's serial at that position.
std::string SerialText(const SerialPlan& plan, std::uint64_t number);

// The length of the plan's longest serial.
std::size_t SerialLength(const SerialPlan& plan);

}  // namespace lorvane
