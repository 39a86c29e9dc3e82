// SPDX-License-Identifier: Apache-2.0
// UTF-8 texts cut to a byte capacity without splitting a character, and decoded to code points.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace lorvane {

// The longest prefix of `text` of at most `capacity` bytes that does not end inside a UTF-8
// character.
std::string_view Utf8Prefix(std::string_view text, std::size_t capacity);

// The code points of well-formed UTF-8 (shortest forms only, no surrogates, at most U+10FFFF);
// empty for anything else.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text);

}  // namespace lorvane
