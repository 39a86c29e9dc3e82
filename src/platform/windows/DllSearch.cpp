// SPDX-License-Identifier: Apache-2.0
// The process's DLL search (see DllSearch.h).
#include "platform/windows/DllSearch.h"

#include <windows.h>

namespace lorvane::platform {

bool LimitDllSearchToSystemAndProgramFolders() {
    return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 |
                                    LOAD_LIBRARY_SEARCH_APPLICATION_DIR) != 0;
}

}  // namespace lorvane::platform
