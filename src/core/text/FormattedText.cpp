// SPDX-License-Identifier: Apache-2.0
// printf-style formatting into a std::string.
#include "core/text/FormattedText.h"

#include <cstdio>

namespace lorvane {

std::string FormattedText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormattedTextV(format, arguments);
    va_end(arguments);
    return text;
}

std::string FormattedTextV(const char* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // vsnprintf writes the terminating zero too; the string keeps room for it past size().
        text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    }
    return text;
}

}  // namespace lorvane
