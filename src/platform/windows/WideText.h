// SPDX-License-Identifier: Apache-2.0
// UTF-8 and the UTF-16 of Windows' wide (W) functions, both ways.
#pragma once

#include <string>
#include <string_view>

namespace lorvane::platform {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace lorvane::platform
