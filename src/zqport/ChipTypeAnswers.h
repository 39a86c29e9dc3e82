// SPDX-License-Identifier: Apache-2.0
// What each simulated chip type accepts, as the chip sees it: the function pair that reaches its
// configuration memory and the size of that memory's record. Written from the chip's side and
// apart from the program's family table, so that a wrong row there makes the bench refuse the
// program's reads and writes instead of agreeing with it.
#pragma once

#include <cstdint>

namespace lorvane::sim {

enum class FunctionPair { Zqport, Qx78 };

struct ChipTypeAnswers {
    std::uint8_t chipType;
    FunctionPair pair;
    std::uint32_t recordSize;  // bytes
};

// The compact chips keep 64 bytes, the others 120; only the octal-port chip has the QX78 pair.
// A chip of any other type answers no read or write.
inline constexpr ChipTypeAnswers kChipTypeAnswers[] = {
    {0x10, FunctionPair::Zqport, 64},  {0x20, FunctionPair::Zqport, 64},
    {0x33, FunctionPair::Zqport, 120}, {0x40, FunctionPair::Zqport, 120},
    {0x50, FunctionPair::Zqport, 120}, {0x60, FunctionPair::Zqport, 120},
    {0xA0, FunctionPair::Zqport, 120}, {0xD1, FunctionPair::Zqport, 120},
    {0xE1, FunctionPair::Qx78, 120},
};

// The row of the chip type; nullptr for a type that answers nothing.
constexpr const ChipTypeAnswers* AnswersOf(std::uint8_t chipType) {
    for (const ChipTypeAnswers& answers : kChipTypeAnswers) {
        if (answers.chipType == chipType)
            return &answers;
    }
    return nullptr;
}

}  // namespace lorvane::sim
