// SPDX-License-Identifier: Apache-2.0
// Checking the names people give.
#include "core/production/GivenNames.h"

#include <algorithm>

#include "core/text/FormattedText.h"
#include "core/text/Utf8.h"

namespace lorvane {

namespace {

bool IsControl(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

bool IsBlank(char32_t codePoint) {
    return codePoint == ' ' || codePoint == 0xA0 || codePoint == 0x3000;
}

}  // namespace

std::optional<std::string> GivenNameProblem(std::string_view what, std::string_view name) {
    const std::string subject(what);
    const std::optional<std::vector<char32_t>> codePoints = DecodeUtf8(name);
    if (!codePoints)
        return subject + " is not valid UTF-8";
    if (codePoints->empty() || codePoints->size() > kMaxGivenNameCharacters) {
        return FormattedText("%s must have 1 to %u characters", subject.c_str(),
                             static_cast<unsigned>(kMaxGivenNameCharacters));
    }
    if (std::any_of(codePoints->begin(), codePoints->end(), IsControl))
        return subject + " holds a control character (a line break, tab or escape)";
    if (std::all_of(codePoints->begin(), codePoints->end(), IsBlank))
        return subject + " is blank";
    return std::nullopt;
}

}  // namespace lorvane
