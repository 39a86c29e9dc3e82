// SPDX-License-Identifier: Apache-2.0
// Encoding and decoding of the record's texts. A text is Latin-1 bytes; each byte is one UTF-16
// code unit of the same value. Decoding stops at a zero unit, a unit above 0xFF or the block's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/record/ConfigRecord.h"

namespace lorvane {

struct DecodedText {
    bool present = false;
    std::string text;
    bool operator==(const DecodedText&) const = default;
};

// Largest number of code units a full-layout block of `blockSize` bytes holds (3 + 2n <= size).
constexpr std::size_t StringBlockCapacity(std::size_t blockSize) {
    return (blockSize - 3) / 2;
}

// How many characters of a serial the layout keeps: the full layout's serial block holds 10, the
// compact layout's 8.
constexpr std::size_t SerialCapacity(ConfigLayout layout) {
    return layout == ConfigLayout::Full
               ? StringBlockCapacity(PlaceOf(ConfigLayout::Full, ConfigField::Serial).size)
               : kCompactSerialCapacity;
}

// Full layout block (serial, product, manufacturer): clears the block, then for a present text
// stores L, L, 3 and the code units. A text beyond the capacity is cut to the capacity.
void EncodeStringBlock(std::span<std::uint8_t> block, std::optional<std::string_view> text);
DecodedText DecodeStringBlock(std::span<const std::uint8_t> block);

// Compact product descriptor (bytes 26..63): L at 26, 3 at 27, code units from 28.
void EncodeCompactProduct(CompactConfigRecord& record, std::optional<std::string_view> text);
DecodedText DecodeCompactProduct(const CompactConfigRecord& record);

// Compact serial: bytes 16..23 cleared, at most 8 characters from 16 and a zero after them;
// byte 25 never changed. Decoding reads up to the first zero, never beyond byte 25.
void EncodeCompactSerial(CompactConfigRecord& record, std::optional<std::string_view> text);
DecodedText DecodeCompactSerial(const CompactConfigRecord& record);

}  // namespace lorvane
