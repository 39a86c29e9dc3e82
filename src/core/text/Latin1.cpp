// SPDX-License-Identifier: Apache-2.0
// Latin-1 <-> UTF-8 for the form's texts.
#include "core/text/Latin1.h"

#include <cstdint>

namespace lorvane {

// Maps each Latin-1 byte to one or two UTF-8 bytes, and back again for text that fits one byte per
// character. A zero byte converts to UTF-8 but is refused on the way back.
std::string Latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size() * 2);
    for (const char c : latin1) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            // 0xE9 gives C3 A9: the top two bits go into the lead byte, the low six into the trail
            // byte.
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

std::optional<std::string> Utf8ToLatin1(std::string_view utf8) {
    std::string latin1;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        if (lead == 0)
            return std::nullopt;
        if (lead < 0x80) {
            latin1.push_back(static_cast<char>(lead));
            continue;
        }
        // Only the two-byte forms of U+0080..U+00FF (lead bytes C2 and C3) fit Latin-1.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= utf8.size())
            return std::nullopt;
        const auto trail = static_cast<std::uint8_t>(utf8[i + 1]);
        if ((trail & 0xC0) != 0x80)
            return std::nullopt;
        // C3 A9 gives (3 << 6) | 0x29 = 0xE9; the lead bytes C2 and C3 keep the result within
        // 0x80..0xFF.
        latin1.push_back(static_cast<char>(((lead & 0x1F) << 6) | (trail & 0x3F)));
        ++i;
    }
    return latin1;
}

}  // namespace lorvane
