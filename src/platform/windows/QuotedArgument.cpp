// SPDX-License-Identifier: Apache-2.0
// Command-line quoting (see QuotedArgument.h).
#include "platform/windows/QuotedArgument.h"

namespace lorvane::platform {

std::wstring QuotedArgument(const std::wstring& argument) {
    // Without quotes an empty argument would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes three; before any other character it stays one.
        quoted.append(character == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted += character;
        backslashes = 0;
    }
    // Doubled, or a trailing backslash would escape the closing quote.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

}  // namespace lorvane::platform
