// SPDX-License-Identifier: Apache-2.0
// Why a unit failed or was spoiled: the reason texts of the production log, declared once. They
// are kept in the store with the unit and shown by lorvane-cli and the Production window.
#pragma once

#include <array>
#include <string_view>

namespace lorvane {

enum class UnitFailure {
    NotSupported,
    WrongFamily,
    NoLayout,
    SerialDoesNotFit,
    NoPortOpens,
    ReadFailed,
    PlanUsedUp,
    ProfileIncomplete,
    WriteNoPortOpens,
    WriteFailed,
    VerifyNoPortOpens,
    VerifyReadFailed,
    VerifyMismatch,
    StationStopped,
    DeviceBusy,
    Released,
};

struct UnitFailureText {
    UnitFailure failure;
    // printf format; the arguments each failure takes are named beside it.
    const char* format;
};

inline constexpr std::array<UnitFailureText, 16> kUnitFailureTexts{{
    {UnitFailure::NotSupported, "chip does not support configuration"},
    {UnitFailure::WrongFamily, "wrong family (job is for %s)"},  // the job's chip name
    {UnitFailure::NoLayout, "chip type 0x%02X has no configuration layout"},
    {UnitFailure::SerialDoesNotFit, "serial does not fit the chip (%u characters at most)"},
    {UnitFailure::NoPortOpens, "no port of the chip opens"},
    {UnitFailure::ReadFailed, "read failed"},
    {UnitFailure::PlanUsedUp, "serial plan used up"},
    {UnitFailure::ProfileIncomplete,
     "the golden profile leaves a required field empty or out of range"},
    {UnitFailure::WriteNoPortOpens, "no port of the chip opens for the write"},
    {UnitFailure::WriteFailed, "write failed"},
    {UnitFailure::VerifyNoPortOpens, "no port of the chip opens for the verification"},
    {UnitFailure::VerifyReadFailed, "read-back failed"},
    // offset, byte written, byte read back
    {UnitFailure::VerifyMismatch, "verify mismatch at byte %u (wrote %02X, read %02X)"},
    {UnitFailure::StationStopped, "the station stopped during the unit"},
    {UnitFailure::DeviceBusy, "chip busy: another program's command holds it"},
    {UnitFailure::Released, "released: the station that took it will not run again"},
}};

constexpr const char* UnitFailureFormat(UnitFailure failure) {
    for (const UnitFailureText& text : kUnitFailureTexts) {
        if (text.failure == failure)
            return text.format;
    }
    return "";
}

}  // namespace lorvane
