// SPDX-License-Identifier: Apache-2.0
// The record types' field table and byte order.
#include <gtest/gtest.h>

#include "core/record/ConfigRecord.h"

namespace lorvane {
namespace {

// Each value is written through the field table but read back at literal offsets, so a moved table
// entry or swapped byte order shows: 0x1234 at offset 4 must leave 0x34 in byte 4 and 0x12 in byte
// 5.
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
    // Comparing pointers pins where the block starts without writing to it. The product block runs
    // to the end of the compact record: 26 + 38 = 64.
    EXPECT_EQ(compact.Field(ConfigField::Product).data(), compact.bytes.data() + 26);
    EXPECT_EQ(compact.Field(ConfigField::Product).size(), 38u);
}

}  // namespace
}  // namespace lorvane
