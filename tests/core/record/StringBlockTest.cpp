// SPDX-License-Identifier: Apache-2.0
// The string blocks of both layouts: byte placement, the capacity cut, presence and the
// one-byte-per-code-unit text rule.
#include <gtest/gtest.h>

#include <string>

#include "core/record/StringBlock.h"

namespace lorvane {
namespace {

// Differs from 0, so a byte that was cleared can be told from one that was left alone.
constexpr std::uint8_t kSentinel = 0xAA;

// The block limits are literal offsets, not taken from Field, so the test checks the field's place
// too. A block of n bytes holds (n - 4) / 2 units: 18 for the 40-byte blocks and 10 for the
// 24-byte serial block.
struct FullBlockCase {
    ConfigField field;
    std::size_t blockStart;
    std::size_t blockEnd;  // one past the block's last byte
    std::string text;
    std::size_t storedUnits;
};

// Encodes the text into one block of a record whose other bytes all hold a sentinel, so that a
// write outside the block shows.
TEST(FullStringBlock, StoresLengthTypeAndUnitsAndNeverWritesPastTheBlock) {
    const FullBlockCase cases[] = {
        {ConfigField::Product, 40, 80, std::string(18, 'P'), 18},
        {ConfigField::Serial, 16, 40, "0123456789", 10},
        {ConfigField::Serial, 16, 40, "ABCDEF10000", 10},  // 11 characters: cut to 10
        {ConfigField::Manufacturer, 80, 120, std::string(30, 'M'), 18},
        {ConfigField::Manufacturer, 80, 120, "", 0},
    };
    for (const FullBlockCase& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigRecord record;
        record.bytes.fill(kSentinel);
        EncodeStringBlock(record.Field(c.field), c.text);

        // The length counts the type byte, itself and two bytes a unit, and stands in both of the
        // first two bytes: 10 units give 22.
        const std::uint8_t length = static_cast<std::uint8_t>(2 + 2 * c.storedUnits);
        EXPECT_EQ(record.bytes[c.blockStart], length);
        EXPECT_EQ(record.bytes[c.blockStart + 1], length);
        EXPECT_EQ(record.bytes[c.blockStart + 2], 3);
        for (std::size_t i = 0; i < c.storedUnits; ++i) {
            EXPECT_EQ(record.bytes[c.blockStart + 3 + 2 * i], static_cast<std::uint8_t>(c.text[i]));
            EXPECT_EQ(record.bytes[c.blockStart + 4 + 2 * i], 0);
        }
        // What the text leaves of the block must be zeroed, not keep older bytes. For a serial of
        // 10 units this is just byte 39, since 16 + 3 + 20 = 39.
        for (std::size_t at = c.blockStart + 3 + 2 * c.storedUnits; at < c.blockEnd; ++at)
            EXPECT_EQ(record.bytes[at], 0) << "byte " << at;
        for (std::size_t at = 0; at < record.bytes.size(); ++at) {
            if (at < c.blockStart || at >= c.blockEnd) {
                EXPECT_EQ(record.bytes[at], kSentinel) << "byte " << at;
            }
        }
        // The empty manufacturer text decodes as present with no characters, because its length of
        // 2 and type 3 are still stored. That keeps it apart from an absent string, whose block is
        // all zero.
        EXPECT_EQ(DecodeStringBlock(record.Field(c.field)),
                  (DecodedText{true, c.text.substr(0, c.storedUnits)}));
    }
}

TEST(FullStringBlock, AbsentStringClearsTheBlockAndDecodesAsAbsent) {
    ConfigRecord record;
    record.bytes.fill(kSentinel);
    EncodeStringBlock(record.Field(ConfigField::Product), std::nullopt);
    for (std::size_t at = 40; at < 80; ++at)
        EXPECT_EQ(record.bytes[at], 0);
    // The flags bit plays no part in decoding.
    record.SetByte(ConfigField::Flags, 0xE0);
    EXPECT_EQ(DecodeStringBlock(record.Field(ConfigField::Product)), DecodedText{});
}

TEST(FullStringBlock, LengthWithoutDescriptorTypeDecodesAsAbsent) {
    ConfigRecord record;
    EncodeStringBlock(record.Field(ConfigField::Serial), "1234");
    // Byte 18 is the type byte of the serial block, which starts at 16. The lengths and units stay
    // valid, so the type alone decides here.
    record.bytes[18] = 2;
    EXPECT_EQ(DecodeStringBlock(record.Field(ConfigField::Serial)), DecodedText{});
}

TEST(FullStringBlock, HighLatin1BytesRoundTripAndWideUnitsEndTheText) {
    ConfigRecord record;
    const std::string high = "\x80\xA9\xFF";
    EncodeStringBlock(record.Field(ConfigField::Manufacturer), high);
    // Units start three bytes into the block at 80, so the three characters lie at 83, 85 and 87.
    // The zero at 84 shows that 0x80 is widened as an unsigned byte; sign extension would put 0xFF
    // there.
    EXPECT_EQ(record.bytes[83], 0x80);
    EXPECT_EQ(record.bytes[84], 0x00);
    EXPECT_EQ(record.bytes[87], 0xFF);
    EXPECT_EQ(DecodeStringBlock(record.Field(ConfigField::Manufacturer)).text, high);

    // A chip's block "AB" then U+0100 then "C": the text ends before the wide unit.
    const std::uint8_t fromChip[] = {10, 10, 3, 'A', 0, 'B', 0, 0x00, 0x01, 'C', 0};
    // The copy goes to the product block at 40. Its length 10 announces four units, since 2 + 2 *
    // 4 = 10, so the text is ended by the wide unit and not by the length.
    std::copy(std::begin(fromChip), std::end(fromChip), record.bytes.begin() + 40);
    EXPECT_EQ(DecodeStringBlock(record.Field(ConfigField::Product)), (DecodedText{true, "AB"}));
}

TEST(FullStringBlock, DecodingStopsAtTheBlockEndWithoutAZeroUnit) {
    // Units 'S' from byte 19 to the record's end: a decoder that ran past the serial block's end
    // (byte 39) would read more of them.
    ConfigRecord record;
    // The step of two keeps each low byte on an odd offset, in line with the serial block's units,
    // and the bound keeps the second write of each pair inside the record.
    for (std::size_t at = 19; at + 1 < record.bytes.size(); at += 2) {
        record.bytes[at] = 'S';
        record.bytes[at + 1] = 0;
    }
    // A length of 22 announces ten units, which fill bytes 19 to 38. Byte 39 also holds an 'S', so
    // no zero follows the text inside the block.
    record.bytes[16] = 22;
    record.bytes[17] = 22;
    record.bytes[18] = 3;
    EXPECT_EQ(DecodeStringBlock(record.Field(ConfigField::Serial)).text, std::string(10, 'S'));
}

TEST(CompactProduct, DescriptorHasOneLengthByteAndIsCutTo18Units) {
    const struct {
        std::optional<std::string> text;
        std::size_t storedUnits;
    } cases[] = {{"USB2.0 serial", 13},
                 {std::string(18, 'p'), 18},
                 {std::string(25, 'q'), 18},
                 {std::nullopt, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(absent)"));
        CompactConfigRecord record;
        record.bytes.fill(kSentinel);
        EncodeCompactProduct(record, c.text);
        for (std::size_t at = 0; at < 26; ++at)
            EXPECT_EQ(record.bytes[at], kSentinel) << "byte " << at;
        // 13 characters give 2 + 26 = 28. An absent text clears both the length and the type.
        EXPECT_EQ(record.bytes[26], c.text ? 2 + 2 * c.storedUnits : 0);
        EXPECT_EQ(record.bytes[27], c.text ? 3 : 0);
        for (std::size_t i = 0; i < c.storedUnits; ++i) {
            EXPECT_EQ(record.bytes[28 + 2 * i], static_cast<std::uint8_t>((*c.text)[i]));
            EXPECT_EQ(record.bytes[29 + 2 * i], 0);
        }
        // With 18 units the text ends at 28 + 36 = 64, the end of the record, so this loop has
        // nothing to check and no zero follows the text.
        for (std::size_t at = 28 + 2 * c.storedUnits; at < 64; ++at)
            EXPECT_EQ(record.bytes[at], 0) << "byte " << at;
        const DecodedText expected =
            c.text ? DecodedText{true, c.text->substr(0, c.storedUnits)} : DecodedText{};
        EXPECT_EQ(DecodeCompactProduct(record), expected);
    }
}

TEST(CompactProduct, LengthWithoutDescriptorTypeDecodesAsAbsent) {
    CompactConfigRecord record;
    EncodeCompactProduct(record, "USB");
    // The length byte at 26 still says 8 for the three units; only the type at 27 is lost, and
    // that is enough to make the product absent.
    record.bytes[27] = 0;
    EXPECT_EQ(DecodeCompactProduct(record), DecodedText{});
}

// Bytes 16..23 are cleared, the text and its zero go from byte 16, byte 24 only takes the zero of
// an 8-character serial and byte 25 is never written.
TEST(CompactSerial, StoresAtMostEightCharactersAndAZero) {
    const struct {
        std::optional<std::string> text;
        std::string stored;
        std::uint8_t byte24;
    } cases[] = {
        {"4A6C2041", "4A6C2041", 0},
        {"ABCDEF10000", "ABCDEF10", 0},
        {"12", "12", kSentinel},
        {std::nullopt, "", kSentinel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(absent)"));
        CompactConfigRecord record;
        record.bytes.fill(kSentinel);
        EncodeCompactSerial(record, c.text);
        for (std::size_t i = 0; i < 8; ++i) {
            const std::uint8_t expected =
                i < c.stored.size() ? static_cast<std::uint8_t>(c.stored[i]) : 0;
            EXPECT_EQ(record.bytes[16 + i], expected) << "byte " << 16 + i;
        }
        // Eight characters fill bytes 16 to 23, so their zero falls on byte 24; without it the
        // decoder would read on into the sentinels. "12" already ends at the cleared byte 18, so
        // byte 24 keeps its old value.
        EXPECT_EQ(record.bytes[24], c.byte24);
        EXPECT_EQ(record.bytes[25], kSentinel);
        EXPECT_EQ(record.bytes[15], kSentinel);
        EXPECT_EQ(record.bytes[26], kSentinel);
        const DecodedText expected = c.text ? DecodedText{true, c.stored} : DecodedText{};
        EXPECT_EQ(DecodeCompactSerial(record), expected);
    }
}

// The decoder accepts up to ten characters, bytes 16 to 25, although the encoder stores at most
// eight. Byte 26 holds a '7' as well, so reading one byte too far would give eleven.
TEST(CompactSerial, DecodingNeverReadsBeyondByte25) {
    CompactConfigRecord record;
    record.bytes.fill('7');
    EXPECT_EQ(DecodeCompactSerial(record), (DecodedText{true, std::string(10, '7')}));
    // This form has no length or type byte, so a zero in the first position is what marks the
    // serial as absent.
    record.bytes[16] = 0;
    EXPECT_EQ(DecodeCompactSerial(record), DecodedText{});
}

}  // namespace
}  // namespace lorvane
