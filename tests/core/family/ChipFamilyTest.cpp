// SPDX-License-Identifier: Apache-2.0
// The family table read per chip type code: the layout of each command, the function pair, the
// default product string, the driver package, the INF interface suffixes and the folder rule.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "core/family/ChipFamily.h"

namespace lorvane {
namespace {

// Each test walks a local table of chip type codes and compares what the lookup functions return
// with the row's expected values. The first table covers the layouts, the function pair and the
// default product, which this helper digs out of whichever set of defaults a family carries. The
// second reads the object returned by FamilyOf and checks its driver package, suffixes and folder
// rule. The tests share no state and can run in any order.
std::string_view DefaultProduct(const ChipFamily& family) {
    // The full defaults win if both sets are present, and a family with neither yields an empty
    // view, as the rows for 0x10, 0x00 and 0xA1 expect.
    if (family.fullDefaults)
        return family.fullDefaults->product;
    if (family.compactDefaults)
        return family.compactDefaults->product;
    return {};
}

struct FamilyCase {
    std::uint8_t chipType;
    // No value means that the code has no layout for reading and writing. The next field is no
    // optional, because even 0x00 and 0xA1 are expected to give a layout there.
    std::optional<ConfigLayout> readWrite;
    ConfigLayout defaultsAndFiles;
    bool qx78;
    std::string_view product;
};

TEST(ChipFamily, RulesPerChipType) {
    const FamilyCase cases[] = {
        {0x10, ConfigLayout::Compact, ConfigLayout::Full, false, ""},
        {0x20, ConfigLayout::Compact, ConfigLayout::Compact, false, "USB2.0 serial"},
        {0x60, ConfigLayout::Full, ConfigLayout::Full, false, "USB Dual Serial"},
        {0xE1, ConfigLayout::Full, ConfigLayout::Full, true, "USB2.0 Oct Serial"},
        {0x00, std::nullopt, ConfigLayout::Full, false, ""},
        {0xA1, std::nullopt, ConfigLayout::Full, false, ""},
    };
    for (const FamilyCase& c : cases) {
        // The cast makes the trace print a number, since a uint8_t would be streamed as a
        // character; 0xE1 appears as 225.
        SCOPED_TRACE(static_cast<int>(c.chipType));
        EXPECT_EQ(ReadWriteLayout(c.chipType), c.readWrite);
        EXPECT_EQ(DefaultsAndFileLayout(c.chipType), c.defaultsAndFiles);
        EXPECT_EQ(UsesQx78Functions(c.chipType), c.qx78);
        EXPECT_EQ(DefaultProduct(FamilyOf(c.chipType)), c.product);
    }
}

struct DriverCase {
    std::uint8_t chipType;
    std::string_view sourceFolder;
    std::string_view inf;  // empty for the multi-port package
    std::string_view installer;
    std::vector<std::string_view> suffixes;
    FolderPrefix folderPrefix;
};

TEST(ChipFamily, DriverGenerationPerChipType) {
    const DriverCase cases[] = {
        {0x20, "QX72SER", "QX72SER.INF", "SETUP.EXE", {""}, FolderPrefix::ChipName},
        {0x40, "QX75SER", "QX75SER.INF", "SETUP.EXE", {""}, FolderPrefix::ChipName},
        {0x10, "QX75SER", "QX75SER.INF", "SETUP.EXE", {""}, FolderPrefix::ChipName},
        {0x00, "QX75SER", "QX75SER.INF", "SETUP.EXE", {""}, FolderPrefix::ChipName},
        {0x60, "QX75SER", "QX75SER.INF", "SETUP.EXE", {"&MI_00", "&MI_02"}, FolderPrefix::ChipName},
        {0xA2, "QX75SER", "QX75SER.INF", "SETUP.EXE", {"&MI_00", "&MI_02"}, FolderPrefix::ChipName},
        {0xD0,
         "QX75SER",
         "QX75SER.INF",
         "SETUP.EXE",
         {"&MI_00", "&MI_02", "&MI_04", "&MI_06"},
         FolderPrefix::ChipName},
        {0xE1, "QXMULTI", "", "QXQUIET.EXE", {""}, FolderPrefix::PackageName},
    };
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.chipType));
        const ChipFamily& family = FamilyOf(c.chipType);
        EXPECT_EQ(family.package.sourceFolder, c.sourceFolder);
        EXPECT_EQ(family.package.singlePortInf, c.inf);
        // The rewrite kind has no column of its own: an empty INF name stands for MultiPort, so a
        // new single-port row must name its INF.
        EXPECT_EQ(family.package.infRewrite,
                  c.inf.empty() ? InfRewrite::MultiPort : InfRewrite::SinglePort);
        EXPECT_EQ(family.package.installer, c.installer);
        // The copy into a vector lets one comparison cover count, order and text. A row with {""}
        // expects one empty suffix, not an empty list.
        EXPECT_EQ(std::vector<std::string_view>(family.interfaceSuffixes.begin(),
                                                family.interfaceSuffixes.end()),
                  c.suffixes);
        EXPECT_EQ(family.folderPrefix, c.folderPrefix);
    }
}

}  // namespace
}  // namespace lorvane
