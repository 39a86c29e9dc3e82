// SPDX-License-Identifier: Apache-2.0
// The language of the program's texts as the system's settings choose it: from the locale on Linux
// (see linux/SystemLanguage.h), from the user's interface language on Windows. Needs no backend,
// so that a program can select its language before it parses its command line.
#pragma once

#include "core/form/Messages.h"

namespace lorvane::platform {

Language SystemMessageLanguage();

}  // namespace lorvane::platform
