// SPDX-License-Identifier: Apache-2.0
// UTF-8 texts cut to a byte capacity without splitting a character.
#pragma once

#include <cstddef>
#include <string_view>

namespace lorvane {

// The longest prefix of `text` of at most `capacity` bytes that does not end inside a UTF-8
// character.
std::string_view Utf8Prefix(std::string_view text, std::size_t capacity);

}  // namespace lorvane
