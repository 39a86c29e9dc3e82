// SPDX-License-Identifier: Apache-2.0
// Texts for a terminal: chip data (names, strings, port names) may hold control characters, and a
// terminal would act on them (ESC [ ... colours or moves the cursor, BEL rings, CR overwrites).
// Plain-text output shows each one escaped instead; JSON output escapes them by its own rules.
#pragma once

#include <string>
#include <string_view>

namespace lorvane::cli {

// The UTF-8 text with every C0 control character, DEL and C1 control character (U+0080 to
// U+009F) written as \xHH, HH its code in lowercase hexadecimal; everything else as it stands.
std::string TerminalSafe(std::string_view utf8);

}  // namespace lorvane::cli
