// The record types' field table, byte order and chip-family rules.
#include <gtest/gtest.h>

#include "core/family/ChipFamily.h"
#include "core/record/ConfigRecord.h"

namespace lorvane {
namespace {

TEST(ConfigRecord, WordsAreLittleEndianAtTheirTableOffsets) {
    ConfigRecord full;
    full.SetWord(ConfigField::VendorId, 0x1234);
    full.SetWord(ConfigField::BcdDevice, 0xA1B2);
    EXPECT_EQ(full.bytes[4], 0x34);
    EXPECT_EQ(full.bytes[5], 0x12);
    EXPECT_EQ(full.bytes[8], 0xB2);
    EXPECT_EQ(full.bytes[9], 0xA1);
    EXPECT_EQ(full.Word(ConfigField::VendorId), 0x1234);

    CompactConfigRecord compact;
    compact.SetWord(ConfigField::ProductId, 0x4C0E);
    compact.SetByte(ConfigField::MaxPower, 0x31);
    EXPECT_EQ(compact.bytes[6], 0x0E);
    EXPECT_EQ(compact.bytes[7], 0x4C);
    EXPECT_EQ(compact.bytes[10], 0x31);
}

TEST(ConfigRecord, StringFieldsCoverTheirBlocks) {
    ConfigRecord full;
    EXPECT_EQ(full.Field(ConfigField::Serial).size(), 24u);
    EXPECT_EQ(full.Field(ConfigField::Manufacturer).data(), full.bytes.data() + 80);
    CompactConfigRecord compact;
    EXPECT_EQ(compact.Field(ConfigField::Product).data(), compact.bytes.data() + 26);
    EXPECT_EQ(compact.Field(ConfigField::Product).size(), 38u);
}

struct FamilyCase {
    std::uint8_t chipType;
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
        SCOPED_TRACE(static_cast<int>(c.chipType));
        EXPECT_EQ(ReadWriteLayout(c.chipType), c.readWrite);
        EXPECT_EQ(DefaultsAndFileLayout(c.chipType), c.defaultsAndFiles);
        EXPECT_EQ(UsesQx78Functions(c.chipType), c.qx78);
        EXPECT_EQ(DefaultProductString(c.chipType), c.product);
    }
}

}  // namespace
}  // namespace lorvane
