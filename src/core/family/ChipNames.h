// SPDX-License-Identifier: Apache-2.0
// The chip names the maker's chips report (ChipProperty's chipName, which .cfg files keep as
// their ChipType key) and the chip type code each name goes with, so that a text naming a family
// (a job's golden profile) can be checked before any chip is at hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lorvane {

struct ChipName {
    std::string_view name;
    std::uint8_t chipType;
};

// 0x30 (QX70) has no configuration memory: a known name whose family reads and writes nothing.
inline constexpr ChipName kChipNames[] = {
    {"QX71", 0x10}, {"QX72", 0x20}, {"QX70", 0x30}, {"QX75/QX82", 0x33}, {"QX76", 0x40},
    {"QX77", 0x50}, {"QX62", 0x60}, {"QX92", 0xA0}, {"QX94", 0xD1},      {"QX78", 0xE1},
};

constexpr std::optional<std::uint8_t> ChipTypeNamed(std::string_view name) {
    for (const ChipName& entry : kChipNames) {
        if (entry.name == name)
            return entry.chipType;
    }
    return std::nullopt;
}

}  // namespace lorvane
