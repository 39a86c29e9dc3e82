// SPDX-License-Identifier: Apache-2.0
// The golden profile read from memory and the record a unit is written with.
#include <gtest/gtest.h>

#include "core/family/DefaultConfig.h"
#include "core/production/GoldenProfile.h"
#include "core/record/StringBlock.h"
#include "support/GoldenProfiles.h"

namespace lorvane::testing {
namespace {

// Checks two steps over a golden profile held as text: finding the chip name and file layout it
// describes, then writing its values and one serial into a configuration record. The second step
// works in place on a record the caller has already filled. Its successful cases therefore plant a
// byte no profile value covers, and check that it survives beside the fields that change.
TEST(DescribeGoldenProfile, TakesTheFamilyFromChipTypeAndTheLayoutFromTheKeys) {
    const GoldenProfileFamily full = DescribeGoldenProfile(kFullGolden);
    EXPECT_EQ(full.chipName, "QX62");
    EXPECT_EQ(full.layout, ConfigLayout::Full);
    const GoldenProfileFamily compact = DescribeGoldenProfile(kCompactGolden);
    EXPECT_EQ(compact.chipName, "QX72");
    EXPECT_EQ(compact.layout, ConfigLayout::Compact);
    // An empty MAU= is still a key of the full layout.
    EXPECT_EQ(DescribeGoldenProfile("[MODULE]\r\nChipType=X\r\nVid=1\r\nMAU=\r\n").layout,
              ConfigLayout::Full);
    EXPECT_EQ(DescribeGoldenProfile("no profile").chipName, "");
}

TEST(BuildUnitRecord, WritesTheProfileWithTheSerialOverTheRecordRead) {
    ConfigRecord record;
    BuildDefaultConfig(0x60, record);
    record.bytes[12] = 0x5A;  // not set by the form: stays as read
    ASSERT_TRUE(BuildUnitRecord(kFullGolden, ConfigLayout::Full, "LN30042", record));
    EXPECT_EQ(record.Word(ConfigField::VendorId), 0x1234);
    EXPECT_EQ(record.Word(ConfigField::ProductId), 0x0001);
    EXPECT_EQ(record.Byte(ConfigField::MaxPower), 50);
    EXPECT_EQ(record.Byte(ConfigField::Attributes), 0xA0);
    EXPECT_EQ(DecodeStringBlock(record.Field(ConfigField::Serial)).text, "LN30042");
    EXPECT_EQ(DecodeStringBlock(record.Field(ConfigField::Product)).text, "Line 3");
    EXPECT_EQ(record.bytes[12], 0x5A);

    CompactConfigRecord compact;
    compact.bytes[25] = 0xA5;
    ASSERT_TRUE(BuildUnitRecord(kCompactGolden, ConfigLayout::Compact, "LN340042", compact));
    EXPECT_EQ(compact.Word(ConfigField::ProductId), 0x0002);
    // The text is read up to its first zero byte. Eight characters from offset 16 fill bytes 16 to
    // 23, so byte 24 must be zero, right before the planted byte 25.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&compact.bytes[16])), "LN340042");
    EXPECT_EQ(compact.bytes[25], 0xA5);

    ConfigRecord noVendor;
    // Vid is the one key left out here, and the build must then report failure.
    EXPECT_FALSE(BuildUnitRecord("[MODULE]\r\nPid=1\r\nBCD=1\r\nPower=2\r\n", ConfigLayout::Full,
                                 "X", noVendor));
}

}  // namespace
}  // namespace lorvane::testing
