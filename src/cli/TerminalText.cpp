// SPDX-License-Identifier: Apache-2.0
// Escaping control characters for plain-text output.
#include "cli/TerminalText.h"

#include "core/text/FormattedText.h"

namespace lorvane::cli {

namespace {

// C1 control characters are U+0080 to U+009F: in UTF-8, 0xC2 followed by 0x80 to 0x9F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;

bool IsC0OrDelete(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

std::string Escaped(unsigned code) {
    return FormattedText("\\x%02x", code);
}

}  // namespace

std::string TerminalSafe(std::string_view utf8) {
    std::string safe;
    safe.reserve(utf8.size());
    // The bytes from `kept` on are not copied yet: runs of plain text go over whole.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const bool c1 = byte == kC1Lead && i + 1 < utf8.size() &&
                        static_cast<unsigned char>(utf8[i + 1]) >= kC1First &&
                        static_cast<unsigned char>(utf8[i + 1]) <= kC1Last;
        if (!IsC0OrDelete(byte) && !c1)
            continue;
        safe.append(utf8.substr(kept, i - kept));
        if (c1)
            ++i;
        safe += Escaped(static_cast<unsigned char>(utf8[i]));
        kept = i + 1;
    }
    safe.append(utf8.substr(kept));
    return safe;
}

}  // namespace lorvane::cli
