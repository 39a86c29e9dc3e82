// SPDX-License-Identifier: Apache-2.0
// The reason codes, their messages and the failures that come after the write, as one table.
#include "core/production/UnitReasons.h"

#include <array>

#include "core/form/Messages.h"

namespace lorvane {

namespace {

struct UnitReasonRow {
    UnitFailure failure;
    // The word the log stores; never changed once used.
    std::string_view code;
    MessageId message;
    // The chip was written before the unit failed.
    bool afterWrite;
};

// Rows stand in the order of UnitFailure because RowOf uses the enumerator's value as the index. A
// new failure needs its enumerator, a row at the same position and a larger array size.
// ParseUnitReason searches the same table by code, so each code must be unique and hold no blank.
constexpr std::array<UnitReasonRow, 18> kUnitReasons{{
    {UnitFailure::NotSupported, "not-supported", MessageId::UnitNotSupported, false},
    {UnitFailure::WrongFamily, "wrong-family", MessageId::UnitWrongFamily, false},
    {UnitFailure::NoLayout, "no-layout", MessageId::UnitNoLayout, false},
    {UnitFailure::SerialDoesNotFit, "serial-does-not-fit", MessageId::UnitSerialDoesNotFit, false},
    {UnitFailure::NoPortOpens, "no-port-opens", MessageId::UnitNoPortOpens, false},
    {UnitFailure::ReadFailed, "read-failed", MessageId::UnitReadFailed, false},
    {UnitFailure::PlanUsedUp, "plan-used-up", MessageId::UnitPlanUsedUp, false},
    {UnitFailure::ProfileIncomplete, "profile-incomplete", MessageId::UnitProfileIncomplete, false},
    {UnitFailure::WriteNoPortOpens, "write-no-port-opens", MessageId::UnitWriteNoPortOpens, false},
    {UnitFailure::WriteFailed, "write-failed", MessageId::UnitWriteFailed, true},
    {UnitFailure::VerifyNoPortOpens, "verify-no-port-opens", MessageId::UnitVerifyNoPortOpens,
     true},
    {UnitFailure::VerifyReadFailed, "verify-read-failed", MessageId::UnitVerifyReadFailed, true},
    {UnitFailure::VerifyMismatch, "verify-mismatch", MessageId::UnitVerifyMismatch, true},
    {UnitFailure::StationStopped, "station-stopped", MessageId::UnitStationStopped, true},
    {UnitFailure::DeviceBusy, "device-busy", MessageId::UnitDeviceBusy, false},
    {UnitFailure::Released, "released", MessageId::UnitReleased, true},
    {UnitFailure::CheckDiffers, "check-differs", MessageId::UnitCheckDiffers, false},
    {UnitFailure::CheckSerialNotPassed, "check-serial-not-passed",
     MessageId::UnitCheckSerialNotPassed, false},
}};

consteval bool EveryFailureHasOneRow() {
    for (std::size_t i = 0; i < kUnitReasons.size(); ++i) {
        // Swapped or repeated rows fail here, and so does an array size raised without its row:
        // the row left out is zero-filled, so its failure is 0 at an index that is not 0.
        if (static_cast<std::size_t>(kUnitReasons[i].failure) != i)
            return false;
    }
    return true;
}
static_assert(EveryFailureHasOneRow(), "kUnitReasons holds one row per UnitFailure, in order");

const UnitReasonRow& RowOf(UnitFailure failure) {
    return kUnitReasons[static_cast<std::size_t>(failure)];
}

}  // namespace

// Arguments are joined without escaping, so a blank in any but the last would shift the ones after
// it when ParseUnitReason splits the text again.
std::string UnitReasonCode(UnitFailure failure, std::initializer_list<std::string_view> arguments) {
    std::string code(RowOf(failure).code);
    for (const std::string_view argument : arguments)
        code.append(" ").append(argument);
    return code;
}

std::optional<UnitReason> ParseUnitReason(std::string_view stored) {
    // Without a blank, find returns npos and the word is the whole text. It must equal a code
    // exactly, so a sentence starting with "Write" matches no row.
    const std::string_view word = stored.substr(0, stored.find(' '));
    for (const UnitReasonRow& row : kUnitReasons) {
        if (row.code != word)
            continue;
        UnitReason reason{row.failure, {}};
        // As many arguments as the message takes, the last one the rest of the text.
        const std::size_t wanted = [&] {
            std::size_t count = 0;
            const std::string_view text = MessageTemplate(row.message);
            // The number of arguments comes from the "%s" places in the message and is not stored
            // in the table, so changing a message's places also changes how logged reasons are
            // split.
            for (std::size_t at = text.find("%s"); at != std::string_view::npos;
                 at = text.find("%s", at + 2))
                ++count;
            return count;
        }();
        // A code without arguments ends at the word, and substr would throw for a start one past
        // the end of the text.
        std::string_view rest =
            word.size() < stored.size() ? stored.substr(word.size() + 1) : std::string_view{};
        // With three wanted, "23 33 CC" gives "23", then "33", and the last takes all that
        // remains, "CC". If the text runs out early the remaining arguments are empty, so the list
        // has the wanted length in every case.
        for (std::size_t i = 0; i < wanted; ++i) {
            const std::size_t space = i + 1 < wanted ? rest.find(' ') : std::string_view::npos;
            reason.arguments.emplace_back(rest.substr(0, space));
            rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
        }
        return reason;
    }
    return std::nullopt;
}

std::string UnitReasonText(std::string_view stored) {
    const std::optional<UnitReason> reason = ParseUnitReason(stored);
    if (!reason)
        return std::string(stored);
    // These views point into the strings of reason, which must stay alive until MessageText has
    // built its result.
    const std::vector<std::string_view> arguments(reason->arguments.begin(),
                                                  reason->arguments.end());
    return MessageText(RowOf(reason->failure).message, arguments);
}

// The answer is the row's afterWrite column: WriteNoPortOpens gives false, WriteFailed and the
// verify failures true, and so do StationStopped and Released.
bool ChipWasWritten(UnitFailure failure) {
    return RowOf(failure).afterWrite;
}

}  // namespace lorvane
