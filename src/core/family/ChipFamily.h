// The chip type codes and what each configuration command does with them, as one table.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/record/ConfigRecord.h"

namespace lorvane {

struct ChipFamily {
    std::uint8_t chipType;
    // Layout of the Read and Write commands; none: those commands do nothing for the chip.
    std::optional<ConfigLayout> readWriteLayout;
    // Read and Write go through the QX78 pair instead of the ZQPORT pair.
    bool usesQx78Functions;
    // The product string of the factory defaults; empty: the family has no defaults.
    std::string_view defaultProduct;
};

inline constexpr std::uint8_t kOctalChipType = 0xE1;
inline constexpr std::uint8_t kCompactFileChipType = 0x20;

inline constexpr ChipFamily kChipFamilies[] = {
    {0x10, ConfigLayout::Compact, false, ""},
    {0x20, ConfigLayout::Compact, false, "USB2.0 serial"},
    {0x33, ConfigLayout::Full, false, "USB Single Serial"},
    {0x40, ConfigLayout::Full, false, "USB Single Serial"},
    {0x50, ConfigLayout::Full, false, "USB Single Serial"},
    {0x60, ConfigLayout::Full, false, "USB Dual Serial"},
    {0xA0, ConfigLayout::Full, false, "USB Dual_Serial"},
    {0xD1, ConfigLayout::Full, false, "USB Quad_Serial"},
    {kOctalChipType, ConfigLayout::Full, true, "USB2.0 Oct Serial"},
};

// The row of a code; codes outside the table get a row with no layout and no defaults.
constexpr ChipFamily FamilyOf(std::uint8_t chipType) {
    for (const ChipFamily& family : kChipFamilies) {
        if (family.chipType == chipType)
            return family;
    }
    return ChipFamily{chipType, std::nullopt, false, ""};
}

constexpr std::optional<ConfigLayout> ReadWriteLayout(std::uint8_t chipType) {
    return FamilyOf(chipType).readWriteLayout;
}

// Restore defaults, Save and Load: the compact layout for code 0x20 only, 0x10 included in Full.
constexpr ConfigLayout DefaultsAndFileLayout(std::uint8_t chipType) {
    return chipType == kCompactFileChipType ? ConfigLayout::Compact : ConfigLayout::Full;
}

constexpr bool UsesQx78Functions(std::uint8_t chipType) {
    return FamilyOf(chipType).usesQx78Functions;
}

constexpr std::string_view DefaultProductString(std::uint8_t chipType) {
    return FamilyOf(chipType).defaultProduct;
}

}  // namespace lorvane
