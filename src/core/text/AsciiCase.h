// SPDX-License-Identifier: Apache-2.0
// Names compared as the program compares them: ASCII letters without regard to case, every other
// byte as it is (section and key names of profiles, chip names).
#pragma once

#include <algorithm>
#include <string_view>

namespace lorvane {

constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool EqualIgnoringAsciiCase(std::string_view left, std::string_view right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

}  // namespace lorvane
