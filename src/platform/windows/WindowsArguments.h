// SPDX-License-Identifier: Apache-2.0
// A Windows program's command line as UTF-8 arguments.
#pragma once

#include <string>
#include <vector>

namespace lorvane::platform {

// The words of the wide command line (GetCommandLineW, split by CommandLineToArgvW), the
// program's name first, each converted to UTF-8.
std::vector<std::string> ProgramArguments();

}  // namespace lorvane::platform
