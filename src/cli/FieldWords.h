// SPDX-License-Identifier: Apache-2.0
// The words lorvane-cli uses for the two-way fields, in the order of their combo items or check
// states (index 0 first): the field options take them, and the JSON `fields` report them.
#pragma once

#include <array>
#include <string_view>

namespace lorvane::cli {

inline constexpr std::array<std::string_view, 2> kPowerModeWords = {"bus", "self"};
inline constexpr std::array<std::string_view, 2> kOffOnWords = {"off", "on"};

}  // namespace lorvane::cli
