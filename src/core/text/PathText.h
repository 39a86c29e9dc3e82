// SPDX-License-Identifier: Apache-2.0
// File paths and the UTF-8 texts the program works in. A path made from a narrow string, and a
// path's narrow string, are not UTF-8 on every system (mingw's standard library reads each byte as
// one character), so a name beyond ASCII, such as 配置.cfg, goes through these two.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lorvane {

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace lorvane
