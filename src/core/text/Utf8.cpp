// SPDX-License-Identifier: Apache-2.0
// Cutting and decoding UTF-8 texts.
#include "core/text/Utf8.h"

#include <cstdint>

namespace lorvane {

std::string_view Utf8Prefix(std::string_view text, std::size_t capacity) {
    if (text.size() <= capacity)
        return text;
    std::size_t end = capacity;
    // Continuation bytes are 10xxxxxx: the cut goes before the character they belong to.
    while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> codePoints;
    for (std::size_t at = 0; at < text.size();) {
        const std::uint8_t lead = static_cast<std::uint8_t>(text[at]);
        // The sequence's length and the smallest code point it may carry (shorter forms of the
        // same code point are refused).
        std::size_t length = 1;
        char32_t smallest = 0;
        char32_t codePoint = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, smallest = 0x10000, codePoint = lead & 0x07;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, smallest = 0x800, codePoint = lead & 0x0F;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, smallest = 0x80, codePoint = lead & 0x1F;
        } else if (lead >= 0x80) {
            return std::nullopt;
        }
        if (text.size() - at < length)
            return std::nullopt;
        for (std::size_t i = 1; i < length; ++i) {
            const std::uint8_t next = static_cast<std::uint8_t>(text[at + i]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < smallest || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return std::nullopt;
        codePoints.push_back(codePoint);
        at += length;
    }
    return codePoints;
}

}  // namespace lorvane
