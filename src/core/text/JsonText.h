// SPDX-License-Identifier: Apache-2.0
// JSON string literals for the lines the core writes itself (the write history, port traces):
// quotes, backslashes and control characters escaped, every other byte as it is, so that UTF-8
// text passes through unchanged.
#pragma once

#include <string>
#include <string_view>

namespace lorvane {

// Appends `text` to `out` as a quoted JSON string.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace lorvane
