// SPDX-License-Identifier: Apache-2.0
// The number rules of the form and the files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lorvane {

// Hexadecimal text to an unsigned value, from the last character (weight 1) to the first (weights
// 16, 256, 4096, ...). Any character other than 0-9, A-F, a-f makes the whole result 0; an empty
// text gives 0. No prefix, sign or blank handling.
std::uint32_t ParseHexText(std::string_view text);

// Appends the low `digits` hexadecimal digits of the value, uppercase and with leading zeros, as
// printf's "%0*X" writes a value that fits them.
void AppendHexDigits(std::string& text, std::uint32_t value, std::size_t digits);
// The bytes as uppercase hexadecimal text, two digits a byte.
std::string HexText(const std::uint8_t* bytes, std::size_t size);
// The bytes of such a text, two digits a byte; a pair that is not hexadecimal gives 0, an odd
// last digit is left out.
std::string BytesOfHexText(std::string_view hex);

// The leading decimal value of a text: optional blanks, an optional sign, then digits up to the
// first other character; no digits give 0.
long LeadingDecimal(std::string_view text);

// The next serial number: texts of up to 4 characters count up as a whole ("0009" -> "10"); longer
// texts count up their last 4 characters as "%04d" behind the unchanged head ("ABCD0041" ->
// "ABCD0042", "ABCDEF9999" -> "ABCDEF10000").
std::string AdvanceSerialText(std::string_view text);

}  // namespace lorvane
