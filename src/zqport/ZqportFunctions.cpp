// SPDX-License-Identifier: Apache-2.0
// The seven exported functions of libzqport.so over the simulated chips, and the one rule set that
// every read and write passes: configuration mode, support, the function pair and record size that
// the chip type accepts (ChipTypeAnswers.h), the device's switched faults. In replay mode
// (TraceReplayMode.h) a trace answers instead.
#include <chrono>
#include <span>
#include <thread>
#include <vector>

#include "zqport.h"
#include "zqport/ChipTypeAnswers.h"
#include "zqport/ConfigModeTable.h"
#include "zqport/SimulatedChip.h"
#include "zqport/TraceReplayMode.h"

namespace lorvane::sim {

namespace {

// Answers the exported calls either from a trace or from the simulated chip behind the handle;
// replay is checked first in each function. Otherwise the ZQPORT and QX78 functions share
// ReadConfig and WriteConfig, differing in the pair they name, and both of these pass through
// ChipForTransfer before touching memory. A transfer therefore succeeds only after
// ZQPORT_EnterConfigMode on the same handle and before ZQPORT_ExitConfigMode. The chip is looked
// up again on each call, and the mode table is the state that links the calls.
enum class Direction { Read, Write };

// The chip behind `handle` when it accepts a transfer of `length` bytes through `pair` now.
std::optional<platform::BenchDevice> ChipForTransfer(ZQPORT_HANDLE handle, FunctionPair pair,
                                                     Direction direction, std::uint32_t length) {
    auto chip = ChipBehindHandle(handle);
    if (!chip || !InConfigMode(handle) || chip->configSupported == 0)
        return std::nullopt;
    const ChipTypeAnswers* answers = AnswersOf(chip->chipType);
    // Type 0x10 passes only with the Zqport pair and length 64, type 0xE1 only with Qx78 and 120.
    // A transfer that gets past this line thus never has length zero, which WriteConfig relies on.
    if (answers == nullptr || answers->pair != pair || length != answers->recordSize)
        return std::nullopt;
    if (direction == Direction::Read ? chip->readFault : chip->writeFault)
        return std::nullopt;
    return chip;
}

int ReadConfig(ZQPORT_HANDLE handle, FunctionPair pair, std::uint32_t* length,
               std::uint8_t* record) {
    // Both pointers are checked before the length is read through its pointer. The length is
    // compared but not changed, so the caller's value stays as it was.
    if (length == nullptr || record == nullptr)
        return 0;
    const auto chip = ChipForTransfer(handle, pair, Direction::Read, *length);
    return chip && ReadMemory(*chip, std::span<std::uint8_t>(record, *length)) ? 1 : 0;
}

int WriteConfig(ZQPORT_HANDLE handle, FunctionPair pair, std::uint32_t length,
                const std::uint8_t* record) {
    if (record == nullptr)
        return 0;
    // The checks come before the delay, so a refused write returns without waiting. The device's
    // fault settings are those read here, not those at the end of the delay.
    const auto chip = ChipForTransfer(handle, pair, Direction::Write, length);
    if (!chip)
        return 0;
    // A slow chip: the write returns only after its delay.
    if (chip->writeDelayMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(chip->writeDelayMilliseconds));
    if (!chip->corruptFault)
        return WriteMemory(*chip, std::span<const std::uint8_t>(record, length)) ? 1 : 0;
    // The corrupt fault: success reported, a different record stored.
    std::vector<std::uint8_t> stored(record, record + length);
    // Inverting every bit makes the last byte differ whatever its value: 0x00 is stored as 0xFF,
    // 0x5A as 0xA5. back() needs a non-empty record, which the size check in ChipForTransfer
    // ensures.
    stored.back() ^= 0xFF;
    return WriteMemory(*chip, stored) ? 1 : 0;
}

}  // namespace

}  // namespace lorvane::sim

using lorvane::TracedFunction;
using lorvane::sim::FunctionPair;
using lorvane::sim::ReplayCall;
using lorvane::sim::ReplayModeOn;

extern "C" {

int ZQPORT_CALL ZQPORT_GetChipProperty(ZQPORT_HANDLE handle, uint8_t* chipProperty) {
    // Replay comes before the null check, so a call with a null area is also matched against the
    // trace; ReplayCall takes null as no bytes and writes nothing there.
    if (ReplayModeOn())
        return ReplayCall(TracedFunction::GetChipProperty, handle, {.chip = chipProperty});
    if (chipProperty == nullptr)
        return 0;
    const auto chip = lorvane::sim::ChipBehindHandle(handle);
    if (!chip) {
        // The area is overwritten on failure too, so a caller that ignores the result does not go
        // on with an earlier chip's data.
        lorvane::sim::FillChipProperty(lorvane::platform::BenchDevice{}, chipProperty);
        return 0;
    }
    lorvane::sim::FillChipProperty(*chip, chipProperty);
    return 1;
}

int ZQPORT_CALL ZQPORT_EnterConfigMode(ZQPORT_HANDLE handle) {
    if (ReplayModeOn())
        return ReplayCall(TracedFunction::EnterConfigMode, handle, {});
    if (!lorvane::sim::ChipBehindHandle(handle))
        return 0;
    lorvane::sim::EnterConfigMode(handle);
    return 1;
}

int ZQPORT_CALL ZQPORT_ReadDevConfig(ZQPORT_HANDLE handle, uint32_t* length, uint8_t* record) {
    if (ReplayModeOn()) {
        // Here ReplayCall gets the length's address, so it can write a recorded length back; a
        // null address counts as length 0.
        return ReplayCall(TracedFunction::ReadDevConfig, handle,
                          {.length = length, .recordOut = record});
    }
    return lorvane::sim::ReadConfig(handle, FunctionPair::Zqport, length, record);
}

int ZQPORT_CALL ZQPORT_WriteDevConfig(ZQPORT_HANDLE handle, uint32_t length,
                                      const uint8_t* record) {
    if (ReplayModeOn()) {
        return ReplayCall(TracedFunction::WriteDevConfig, handle,
                          {.lengthValue = length, .recordIn = record});
    }
    return lorvane::sim::WriteConfig(handle, FunctionPair::Zqport, length, record);
}

int ZQPORT_CALL QX78_ReadDevConfig(ZQPORT_HANDLE handle, uint8_t* chipProperty, uint32_t* length,
                                   uint8_t* record) {
    if (ReplayModeOn()) {
        return ReplayCall(TracedFunction::Qx78ReadDevConfig, handle,
                          {.chip = chipProperty, .length = length, .recordOut = record});
    }
    // The property area only has to be present: its contents are not looked at, and the chip type
    // comes from the device behind the handle.
    if (chipProperty == nullptr)
        return 0;
    return lorvane::sim::ReadConfig(handle, FunctionPair::Qx78, length, record);
}

int ZQPORT_CALL QX78_WriteDevConfig(ZQPORT_HANDLE handle, uint8_t* chipProperty, uint32_t length,
                                    const uint8_t* record) {
    if (ReplayModeOn()) {
        return ReplayCall(TracedFunction::Qx78WriteDevConfig, handle,
                          {.chip = chipProperty, .lengthValue = length, .recordIn = record});
    }
    if (chipProperty == nullptr)
        return 0;
    return lorvane::sim::WriteConfig(handle, FunctionPair::Qx78, length, record);
}

int ZQPORT_CALL ZQPORT_ExitConfigMode(ZQPORT_HANDLE handle) {
    if (ReplayModeOn())
        return ReplayCall(TracedFunction::ExitConfigMode, handle, {});
    // The entry is removed before the chip is looked up, so the mode ends even if the port file no
    // longer leads to a chip. The result tells whether a chip was found, not whether the mode was
    // on.
    lorvane::sim::ExitConfigMode(handle);
    return lorvane::sim::ChipBehindHandle(handle) ? 1 : 0;
}

}  // extern "C"
