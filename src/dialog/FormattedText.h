// printf-style formatting into a std::string, for the status line, the tree's item texts and the
// debug line.
#pragma once

#include <cstdarg>
#include <string>

namespace lorvane {

std::string FormattedText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormattedTextV(const char* format, va_list arguments)
    __attribute__((format(printf, 1, 0)));

}  // namespace lorvane
