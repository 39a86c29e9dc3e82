// SPDX-License-Identifier: Apache-2.0
// JSON string literals (see JsonText.h).
#include "core/text/JsonText.h"

namespace lorvane {

void AppendJsonString(std::string& out, std::string_view text) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += '"';
    for (const char c : text) {
        // Unsigned, because bytes from 0x80 up are negative where char is signed and would pass
        // for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace lorvane
