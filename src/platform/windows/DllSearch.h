// SPDX-License-Identifier: Apache-2.0
// Where the program looks for DLLs. The system's default search includes the current folder and
// every folder on PATH, where anyone may put a DLL of a name the program loads; an elevated
// lorvane.exe would run it with administrator rights.
#pragma once

namespace lorvane::platform {

// For the rest of the run, DLLs loaded by name, and the DLLs they need, are looked for only in
// the system folder and the program's own folder (SetDefaultDllDirectories). Called first thing
// at start, before any DLL is loaded at run time; false when the system refuses.
bool LimitDllSearchToSystemAndProgramFolders();

}  // namespace lorvane::platform
