// SPDX-License-Identifier: Apache-2.0
// Conversion between the form's Latin-1 texts (one byte per character) and UTF-8, in which the
// program's messages, the tree and the panes are shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

// Every byte becomes the character U+0000..U+00FF of the same value.
std::string Latin1ToUtf8(std::string_view latin1);

// Empty when the text is not valid UTF-8 or holds a character above U+00FF or U+0000, which the
// form's edits do not accept.
std::optional<std::string> Utf8ToLatin1(std::string_view utf8);

}  // namespace lorvane
