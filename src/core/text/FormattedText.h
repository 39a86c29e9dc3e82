// SPDX-License-Identifier: Apache-2.0
// printf-style formatting into a std::string, for every text the core formats (messages, item
// texts, numbers in the form, the dump pane and the files, folder names).
#pragma once

#include <cstdarg>
#include <string>

namespace lorvane {

std::string FormattedText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormattedTextV(const char* format, va_list arguments)
    __attribute__((format(printf, 1, 0)));

}  // namespace lorvane
