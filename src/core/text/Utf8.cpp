// SPDX-License-Identifier: Apache-2.0
// Cutting UTF-8 texts.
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

}  // namespace lorvane
