// SPDX-License-Identifier: Apache-2.0
// The program's arguments from the wide command line (see WindowsArguments.h).
#include "platform/windows/WindowsArguments.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include "platform/windows/WideText.h"

namespace lorvane::platform {

std::vector<std::string> ProgramArguments() {
    int count = 0;
    wchar_t** const words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (words == nullptr)
        return arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8FromWide(words[i]));
    LocalFree(words);
    return arguments;
}

}  // namespace lorvane::platform
