// SPDX-License-Identifier: Apache-2.0
// Encoding and decoding of the full layout's string blocks and the compact layout's product
// descriptor and serial text.
#include "core/record/StringBlock.h"

#include <algorithm>

namespace lorvane {

namespace {

// Full-layout block: bytes 0 and 1 both hold the descriptor length L, byte 2 the descriptor type,
// the code units follow from byte 3.
constexpr std::size_t kFullLengthAt = 0;
constexpr std::size_t kFullLengthCopyAt = 1;
constexpr std::size_t kFullTypeAt = 2;
constexpr std::size_t kFullUnitsAt = 3;

// Compact product descriptor (the record's bytes 26..63): L at its byte 0, the type at byte 1, the
// code units from byte 2.
constexpr std::size_t kCompactLengthAt = 0;
constexpr std::size_t kCompactTypeAt = 1;
constexpr std::size_t kCompactUnitsAt = 2;

// L = 2 + 2n: the descriptor's own two header bytes and two bytes a code unit.
std::uint8_t DescriptorLength(std::size_t units) {
    return static_cast<std::uint8_t>(2 + 2 * units);
}

// Stores each byte of `text` as a little-endian code unit of the same value from units[0] on and
// returns the number stored: at most as many as fit in `units`.
std::size_t StoreCodeUnits(std::span<std::uint8_t> units, std::string_view text) {
    const std::size_t count = std::min(text.size(), units.size() / 2);
    for (std::size_t i = 0; i < count; ++i) {
        units[2 * i] = static_cast<std::uint8_t>(text[i]);
        units[2 * i + 1] = 0;
    }
    return count;
}

// Converts code units back to bytes, stopping at a zero unit, a unit above 0xFF or the end.
std::string ReadCodeUnits(std::span<const std::uint8_t> units) {
    std::string text;
    for (std::size_t at = 0; at + 1 < units.size(); at += 2) {
        const unsigned unit = units[at] | (units[at + 1] << 8);
        if (unit == 0 || unit > 0xFF)
            break;
        text.push_back(static_cast<char>(unit));
    }
    return text;
}

}  // namespace

void EncodeStringBlock(std::span<std::uint8_t> block, std::optional<std::string_view> text) {
    std::fill(block.begin(), block.end(), 0);
    if (!text)
        return;
    const std::size_t capacity = StringBlockCapacity(block.size());
    const std::size_t units = StoreCodeUnits(block.subspan(kFullUnitsAt, 2 * capacity), *text);
    block[kFullLengthAt] = DescriptorLength(units);
    block[kFullLengthCopyAt] = DescriptorLength(units);
    block[kFullTypeAt] = kStringDescriptorType;
}

DecodedText DecodeStringBlock(std::span<const std::uint8_t> block) {
    if (block[kFullLengthAt] == 0 || block[kFullTypeAt] != kStringDescriptorType)
        return {};
    return {true, ReadCodeUnits(block.subspan(kFullUnitsAt))};
}

void EncodeCompactProduct(CompactConfigRecord& record, std::optional<std::string_view> text) {
    const std::span<std::uint8_t> block = record.Field(ConfigField::Product);
    std::fill(block.begin(), block.end(), 0);
    if (!text)
        return;
    const std::size_t units = StoreCodeUnits(block.subspan(kCompactUnitsAt), *text);
    block[kCompactLengthAt] = DescriptorLength(units);
    block[kCompactTypeAt] = kStringDescriptorType;
}

DecodedText DecodeCompactProduct(const CompactConfigRecord& record) {
    const std::span<const std::uint8_t> block = record.Field(ConfigField::Product);
    if (block[kCompactLengthAt] == 0 || block[kCompactTypeAt] != kStringDescriptorType)
        return {};
    return {true, ReadCodeUnits(block.subspan(kCompactUnitsAt))};
}

void EncodeCompactSerial(CompactConfigRecord& record, std::optional<std::string_view> text) {
    // The characters' bytes are cleared before a serial is stored; the zero follows them.
    const std::span<std::uint8_t> field = record.Field(ConfigField::Serial);
    std::fill_n(field.begin(), kCompactSerialCapacity, 0);
    if (!text)
        return;
    const std::size_t count = std::min(text->size(), kCompactSerialCapacity);
    std::copy_n(text->begin(), count, field.begin());
    field[count] = 0;
}

DecodedText DecodeCompactSerial(const CompactConfigRecord& record) {
    const std::span<const std::uint8_t> field = record.Field(ConfigField::Serial);
    if (field[0] == 0)
        return {};
    const auto end = std::find(field.begin(), field.end(), 0);
    return {true, std::string(field.begin(), end)};
}

}  // namespace lorvane
