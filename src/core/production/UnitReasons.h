// SPDX-License-Identifier: Apache-2.0
// Why a unit failed or was spoiled. The log stores a reason as a code word and its arguments apart
// by spaces ("verify-mismatch 23 33 CC", "wrong-family QX62"), so that every reader shows it in its
// own language; the last argument takes the rest of the text, so it may hold spaces.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

enum class UnitFailure {
    NotSupported,
    WrongFamily,       // the job's chip name
    NoLayout,          // the chip type as 0xNN
    SerialDoesNotFit,  // the chip's serial capacity in characters
    NoPortOpens,
    ReadFailed,
    PlanUsedUp,
    ProfileIncomplete,
    WriteNoPortOpens,
    WriteFailed,
    VerifyNoPortOpens,
    VerifyReadFailed,
    VerifyMismatch,  // the byte's offset, the byte written and the byte read back, in hex
    StationStopped,
    DeviceBusy,
    // A job's release logged a unit its station will not confirm as spoiled.
    Released,
    // A verify-only check: the byte's offset, the profile's byte and the chip's, in hex.
    CheckDiffers,
    // A verify-only check: the chip's serial is on no PASS unit of the job.
    CheckSerialNotPassed,
};

// The reason as the log stores it.
std::string UnitReasonCode(UnitFailure failure,
                           std::initializer_list<std::string_view> arguments = {});

struct UnitReason {
    UnitFailure failure = UnitFailure::WriteFailed;
    std::vector<std::string> arguments;
};

// The stored reason read back; empty for a text that is no code (a log written by an older
// Lorvane holds English sentences).
std::optional<UnitReason> ParseUnitReason(std::string_view stored);

// The reason in the selected language, in a technician's words; a stored text that is no code is
// shown as it stands.
std::string UnitReasonText(std::string_view stored);

// Whether the unit failed after the chip was written (its content is now not the job's): such a
// board is set aside.
bool ChipWasWritten(UnitFailure failure);

}  // namespace lorvane
