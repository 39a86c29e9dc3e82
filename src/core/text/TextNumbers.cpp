// SPDX-License-Identifier: Apache-2.0
// The number rules of the form and the files: hexadecimal texts, leading decimal values and the
// serial number's count-up.
#include "core/text/TextNumbers.h"

#include <climits>

#include "core/text/FormattedText.h"

namespace lorvane {

namespace {

// The value of a hexadecimal digit, or -1 for any other character.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The blanks that may stand in front of a leading decimal number.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Serial texts up to this length count up as a whole; longer ones count up this many last
// characters behind an unchanged head.
constexpr std::size_t kSerialTailLength = 4;

}  // namespace

std::uint32_t ParseHexText(std::string_view text) {
    std::uint32_t value = 0;
    std::uint32_t weight = 1;
    for (auto at = text.rbegin(); at != text.rend(); ++at) {
        const int digit = HexDigitValue(*at);
        if (digit < 0)
            return 0;
        value += static_cast<std::uint32_t>(digit) * weight;
        weight *= 16;
    }
    return value;
}

long LeadingDecimal(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Accumulate towards the sign so that LONG_MIN itself fits; saturate like strtol beyond it.
    long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        if (negative) {
            if (value < (LONG_MIN + digit) / 10)
                return LONG_MIN;
            value = value * 10 - digit;
        } else {
            if (value > (LONG_MAX - digit) / 10)
                return LONG_MAX;
            value = value * 10 + digit;
        }
    }
    return value;
}

std::string AdvanceSerialText(std::string_view text) {
    if (text.size() <= kSerialTailLength)
        return FormattedText("%ld", LeadingDecimal(text) + 1);
    const std::string_view head = text.substr(0, text.size() - kSerialTailLength);
    const std::string_view tail = text.substr(text.size() - kSerialTailLength);
    return std::string(head) + FormattedText("%04ld", LeadingDecimal(tail) + 1);
}

namespace {

constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

}  // namespace

void AppendHexDigits(std::string& text, std::uint32_t value, std::size_t digits) {
    for (std::size_t digit = digits; digit > 0; --digit)
        text.push_back(kUpperHexDigits[(value >> (4 * (digit - 1))) & 0x0F]);
}

std::string HexText(const std::uint8_t* bytes, std::size_t size) {
    std::string text;
    text.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(kUpperHexDigits[bytes[i] >> 4]);
        text.push_back(kUpperHexDigits[bytes[i] & 0x0F]);
    }
    return text;
}

std::string BytesOfHexText(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(ParseHexText(hex.substr(i, 2))));
    return bytes;
}

}  // namespace lorvane
