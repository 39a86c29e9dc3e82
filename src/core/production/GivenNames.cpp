// SPDX-License-Identifier: Apache-2.0
// Checking the names people give.
#include "core/production/GivenNames.h"

#include <algorithm>

#include "core/text/Utf8.h"

namespace lorvane {

namespace {

// The second range takes DEL and C1 together; a space, 0x20, passes here and is left to IsBlank.
bool IsControl(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// Tabs and line breaks need no entry, since GivenNameProblem refuses them as control characters
// first.
bool IsBlank(char32_t codePoint) {
    return codePoint == ' ' || codePoint == 0xA0 || codePoint == 0x3000;
}

}  // namespace

std::optional<std::string> GivenNameProblem(MessageId what, std::string_view name) {
    const std::string subject = MessageText(what);
    // The checks below need code points: in raw bytes, the 0x80 that ends the UTF-8 form of U+00C0
    // would pass for a C1 control.
    const std::optional<std::vector<char32_t>> codePoints = DecodeUtf8(name);
    if (!codePoints)
        return MessageText(MessageId::GivenNameNotUtf8, {subject});
    // Counts code points, so 64 characters of three bytes each, 192 bytes, still fit. The empty
    // name must be caught here, because all_of below is true for an empty range and would report
    // it as blank.
    if (codePoints->empty() || codePoints->size() > kMaxGivenNameCharacters) {
        return MessageText(MessageId::GivenNameLength,
                           {subject, std::to_string(kMaxGivenNameCharacters)});
    }
    if (std::any_of(codePoints->begin(), codePoints->end(), IsControl))
        return MessageText(MessageId::GivenNameControl, {subject});
    if (std::all_of(codePoints->begin(), codePoints->end(), IsBlank))
        return MessageText(MessageId::GivenNameBlank, {subject});
    return std::nullopt;
}

}  // namespace lorvane
