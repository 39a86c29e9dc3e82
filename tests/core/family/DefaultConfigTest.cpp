// SPDX-License-Identifier: Apache-2.0
// The factory defaults, checked byte for byte against images spelt out here.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "core/family/DefaultConfig.h"

namespace lorvane {
namespace {

// Appends a full-layout string block of `size` bytes: L, L, 3, the text as 16-bit units, zeros.
void AppendBlock(std::vector<std::uint8_t>& image, std::string_view text, std::size_t size) {
    // The image already holds the blocks before this one, so the padding below has to be measured
    // from here.
    const std::size_t start = image.size();
    // The length counts its own second copy, the 3 and two bytes per character, but not the
    // leading copy: "ZOQDRV" gives 2 + 2 * 6 = 14.
    const auto length = static_cast<std::uint8_t>(2 + 2 * text.size());
    image.insert(image.end(), {length, length, 3});
    for (const char c : text)
        image.insert(image.end(), {static_cast<std::uint8_t>(c), 0});
    // This pads short texts but would also cut long ones, so 3 + 2 * characters must not exceed
    // the size. The longest product here, 17 characters, takes 37 of 40 bytes.
    image.resize(start + size, 0);
}

struct FullRow {
    std::uint8_t chipType;
    // Words are listed low byte first, as the image stores them: 0x26, 0x6B is the product ID
    // 6B26.
    std::uint8_t pidLow, pidHigh, bcdLow, bcdHigh, maxPower, attributes;
    std::string_view product;
    std::string_view serial;
};

TEST(DefaultConfig, FullLayoutRowsByteForByte) {
    const FullRow rows[] = {
        {0x33, 0x22, 0x6B, 0x42, 0x04, 0x42, 0x80, "USB Single Serial", "6F0E100301"},
        {0x40, 0x27, 0x6B, 0x43, 0x04, 0x42, 0x80, "USB Single Serial", "6F0E100301"},
        {0x50, 0x23, 0x6B, 0x43, 0x04, 0x43, 0xA0, "USB Single Serial", "6C4E207171"},
        {0x60, 0x26, 0x6B, 0x43, 0x04, 0x40, 0xA0, "USB Dual Serial", "6C41300468"},
        {0xA0, 0x21, 0x6B, 0x44, 0x04, 0x44, 0x80, "USB Dual_Serial", "6D1F206586"},
        {0xD1, 0x24, 0x6B, 0x00, 0x41, 0x41, 0x80, "USB Quad_Serial", "6D7B300112"},
        {0xE1, 0x29, 0x6B, 0x00, 0x30, 0x32, 0x80, "USB2.0 Oct Serial", "6C6B300223"},
    };
    for (const FullRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.chipType));
        std::vector<std::uint8_t> expected = {
            0x53,        0x23,       0xE0,        0x00,         0x2B,           0x5E, row.pidLow,
            row.pidHigh, row.bcdLow, row.bcdHigh, row.maxPower, row.attributes, 0,    0,
            0,           0};
        AppendBlock(expected, row.serial, 24);
        AppendBlock(expected, row.product, 40);
        AppendBlock(expected, "ZOQDRV", 40);
        // The 16-byte head and blocks of 24, 40 and 40 bytes add up to 120. A wrong expected image
        // stops the test here, before it can be blamed on the builder.
        ASSERT_EQ(expected.size(), 120u);

        ConfigRecord record;
        ASSERT_TRUE(BuildDefaultConfig(row.chipType, record));
        EXPECT_EQ(std::vector<std::uint8_t>(record.bytes.begin(), record.bytes.end()), expected);
    }
}

TEST(DefaultConfig, CompactLayoutForChipType20ByteForByte) {
    // The serial sits at bytes 16 to 23 as plain single-byte characters. The product descriptor
    // starts at byte 26 with its length, 2 + 2 * 13 = 28, then the type 3.
    std::vector<std::uint8_t> expected = {
        0x5B, 0x23, 0xDE, 0x00, 0x2B, 0x5E, 0x0E, 0x4C, 0x00, 0x00, 0x31, 0x00, 0x00, 0x00,
        0x00, 0x00, '4',  'A',  '6',  'C',  '2',  '0',  '4',  '1',  0x00, 0x00, 28,   3};
    for (const char c : std::string_view("USB2.0 serial"))
        expected.insert(expected.end(), {static_cast<std::uint8_t>(c), 0});
    expected.resize(64, 0);

    CompactConfigRecord record;
    // The record's type picks the overload, and with it the layout to be built.
    ASSERT_TRUE(BuildDefaultConfig(0x20, record));
    EXPECT_EQ(std::vector<std::uint8_t>(record.bytes.begin(), record.bytes.end()), expected);
}

TEST(DefaultConfig, FamiliesWithoutDefaultsFailAndLeaveTheRecordZero) {
    // 0x20 has defaults, but only compact ones, so asking for a full record must fail; 0x10 fails
    // in both loops.
    for (const std::uint8_t chipType : {0x10, 0x20, 0x00, 0xE2}) {
        SCOPED_TRACE(static_cast<int>(chipType));
        ConfigRecord record;
        EXPECT_FALSE(BuildDefaultConfig(chipType, record));
        EXPECT_EQ(record, ConfigRecord{});
    }
    for (const std::uint8_t chipType : {0x10, 0x60}) {
        SCOPED_TRACE(static_cast<int>(chipType));
        CompactConfigRecord record;
        EXPECT_FALSE(BuildDefaultConfig(chipType, record));
        EXPECT_EQ(record, CompactConfigRecord{});
    }
}

}  // namespace
}  // namespace lorvane
