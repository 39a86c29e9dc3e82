// SPDX-License-Identifier: Apache-2.0
// The chip families, one row per chip type code: everything the program does differently for a
// chip because of its type code is a column of kChipFamilies, and every reader asks this table.
// A new chip family is one new row here; no other file compares chip type codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/family/DriverPackages.h"
#include "core/record/ConfigRecord.h"

namespace lorvane {

// The port library's function pair that reads and writes a chip's configuration.
enum class PortFunctions {
    Zqport,  // ZQPORT_ReadDevConfig, ZQPORT_WriteDevConfig
    Qx78,    // QX78_ReadDevConfig, QX78_WriteDevConfig (full layout only)
};

// How the folder of a generated driver package is named, before its time stamp.
enum class FolderPrefix {
    ChipName,     // the chip name's prefix and "Ser_": QX75Ser_20211029090507
    PackageName,  // the package's folder and "_", whatever the chip is called: QXMULTI_2021…
};

// The factory configuration of a full-layout family. Vendor ID and manufacturer are common to all
// families (DefaultConfig.cpp).
struct FullDefaults {
    std::uint16_t productId;
    std::uint16_t bcdDevice;
    std::uint8_t maxPower;  // units of 2 mA
    std::uint8_t attributes;
    std::string_view serial;
    std::string_view product;
};

// The factory configuration of a compact-layout family.
struct CompactDefaults {
    std::uint8_t flags;
    std::uint16_t productId;
    std::uint8_t maxPower;  // units of 2 mA
    std::string_view serial;
    std::string_view product;
};

// The hardware IDs of a chip end in one of these for each of its serial interfaces.
inline constexpr std::string_view kSingleInterface[] = {""};
inline constexpr std::string_view kTwoInterfaces[] = {"&MI_00", "&MI_02"};
inline constexpr std::string_view kFourInterfaces[] = {"&MI_00", "&MI_02", "&MI_04", "&MI_06"};

struct ChipFamily {
    std::uint8_t chipType;
    std::string_view name;
    // Layout of Read and Write; none: those commands do nothing for the chip.
    std::optional<ConfigLayout> readWriteLayout{};
    PortFunctions functions = PortFunctions::Zqport;
    // Layout of Restore defaults, Save and Load.
    ConfigLayout defaultsAndFileLayout = ConfigLayout::Full;
    // What Restore defaults fills in, in the layout above; none: Restore defaults fails.
    std::optional<FullDefaults> fullDefaults{};
    std::optional<CompactDefaults> compactDefaults{};
    const DriverPackage& package = kQx75Package;
    // The hardware ID suffixes that single-port INF rewriting adds lines for, in order.
    std::span<const std::string_view> interfaceSuffixes = kSingleInterface;
    FolderPrefix folderPrefix = FolderPrefix::ChipName;
};

// Attributes of the full-layout defaults.
inline constexpr std::uint8_t kBusPowered = Attributes::kAlwaysSet;
inline constexpr std::uint8_t kBusPoweredWakeup =
    Attributes::kAlwaysSet | Attributes::kRemoteWakeup;

inline constexpr ChipFamily kChipFamilies[] = {
    {.chipType = 0x10, .name = "compact single-port", .readWriteLayout = ConfigLayout::Compact},
    {.chipType = 0x20,
     .name = "QX72 compact single-port",
     .readWriteLayout = ConfigLayout::Compact,
     .defaultsAndFileLayout = ConfigLayout::Compact,
     .compactDefaults = CompactDefaults{0xDE, 0x4C0E, 0x31, "4A6C2041", "USB2.0 serial"},
     .package = kQx72Package},
    {.chipType = 0x33,
     .name = "single-port",
     .readWriteLayout = ConfigLayout::Full,
     .fullDefaults =
         FullDefaults{0x6B22, 0x0442, 0x42, kBusPowered, "6F0E100301", "USB Single Serial"}},
    {.chipType = 0x40,
     .name = "single-port",
     .readWriteLayout = ConfigLayout::Full,
     .fullDefaults =
         FullDefaults{0x6B27, 0x0443, 0x42, kBusPowered, "6F0E100301", "USB Single Serial"}},
    {.chipType = 0x50,
     .name = "single-port",
     .readWriteLayout = ConfigLayout::Full,
     .fullDefaults =
         FullDefaults{0x6B23, 0x0443, 0x43, kBusPoweredWakeup, "6C4E207171", "USB Single Serial"}},
    {.chipType = 0x60,
     .name = "dual-port",
     .readWriteLayout = ConfigLayout::Full,
     .fullDefaults =
         FullDefaults{0x6B26, 0x0443, 0x40, kBusPoweredWakeup, "6C41300468", "USB Dual Serial"},
     .interfaceSuffixes = kTwoInterfaces},
    {.chipType = 0xA0,
     .name = "dual-port",
     .readWriteLayout = ConfigLayout::Full,
     .fullDefaults =
         FullDefaults{0x6B21, 0x0444, 0x44, kBusPowered, "6D1F206586", "USB Dual_Serial"},
     .interfaceSuffixes = kTwoInterfaces},
    {.chipType = 0xA1, .name = "dual-port", .interfaceSuffixes = kTwoInterfaces},
    {.chipType = 0xA2, .name = "dual-port", .interfaceSuffixes = kTwoInterfaces},
    {.chipType = 0xD0, .name = "quad-port", .interfaceSuffixes = kFourInterfaces},
    {.chipType = 0xD1,
     .name = "quad-port",
     .readWriteLayout = ConfigLayout::Full,
     .fullDefaults =
         FullDefaults{0x6B24, 0x4100, 0x41, kBusPowered, "6D7B300112", "USB Quad_Serial"},
     .interfaceSuffixes = kFourInterfaces},
    {.chipType = 0xE1,
     .name = "QX78 octal-port",
     .readWriteLayout = ConfigLayout::Full,
     .functions = PortFunctions::Qx78,
     .fullDefaults =
         FullDefaults{0x6B29, 0x3000, 0x32, kBusPowered, "6C6B300223", "USB2.0 Oct Serial"},
     .package = kMultiPortPackage,
     .folderPrefix = FolderPrefix::PackageName},
};

// The row of every code outside the table (its chipType is not the code asked for): no Read and
// Write, no defaults, the full layout for files, the QX75SER package with one hardware ID.
inline constexpr ChipFamily kOtherChipFamily{.chipType = 0, .name = "unknown"};

// The chip type codes that tests and the bench name.
inline constexpr std::uint8_t kQx72ChipType = 0x20;
inline constexpr std::uint8_t kOctalChipType = 0xE1;

constexpr const ChipFamily& FamilyOf(std::uint8_t chipType) {
    for (const ChipFamily& family : kChipFamilies) {
        if (family.chipType == chipType)
            return family;
    }
    return kOtherChipFamily;
}

constexpr std::optional<ConfigLayout> ReadWriteLayout(std::uint8_t chipType) {
    return FamilyOf(chipType).readWriteLayout;
}

constexpr ConfigLayout DefaultsAndFileLayout(std::uint8_t chipType) {
    return FamilyOf(chipType).defaultsAndFileLayout;
}

constexpr bool UsesQx78Functions(std::uint8_t chipType) {
    return FamilyOf(chipType).functions == PortFunctions::Qx78;
}

// The rules that hold across the table: each code has one row; defaults are in the layout of
// Restore defaults; the QX78 pair moves full-layout records only; only the single-port rewriting
// uses interface suffixes.
constexpr bool FamilyTableIsConsistent() {
    for (std::size_t i = 0; i < std::size(kChipFamilies); ++i) {
        const ChipFamily& family = kChipFamilies[i];
        for (std::size_t j = i + 1; j < std::size(kChipFamilies); ++j) {
            if (kChipFamilies[j].chipType == family.chipType)
                return false;
        }
        if (family.fullDefaults && family.defaultsAndFileLayout != ConfigLayout::Full)
            return false;
        if (family.compactDefaults && family.defaultsAndFileLayout != ConfigLayout::Compact)
            return false;
        if (family.functions == PortFunctions::Qx78 && family.readWriteLayout != ConfigLayout::Full)
            return false;
        if (family.package.infRewrite == InfRewrite::MultiPort &&
            family.interfaceSuffixes.size() != std::size(kSingleInterface))
            return false;
    }
    return true;
}
static_assert(FamilyTableIsConsistent());

}  // namespace lorvane
