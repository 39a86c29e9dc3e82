// SPDX-License-Identifier: Apache-2.0
// One argument of a command line that CreateProcessW starts, written so that the started
// program's C runtime (and CommandLineToArgvW) splits it back into exactly that argument.
#pragma once

#include <string>

namespace lorvane::platform {

// Quoted when empty or holding blanks or quotes; backslashes doubled where a quote follows them.
std::wstring QuotedArgument(const std::wstring& argument);

}  // namespace lorvane::platform
