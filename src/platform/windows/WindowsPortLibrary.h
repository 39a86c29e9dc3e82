// SPDX-License-Identifier: Apache-2.0
// The maker's port library, ZQPORT.dll, loaded at run time with LoadLibrary and its seven functions
// looked up with GetProcAddress. By name, it is loaded from the program's own folder only, never
// from the current folder or PATH; by full path (the simulator), only that file. The DLLs it needs
// come from its own folder and the system folder. In a 32-bit program each function
// is looked up under its plain name first, then under the decorated __stdcall names
// (_Name@N as Microsoft's tools export it, Name@N as mingw's do), N being the bytes of its
// arguments. A missing library or function is a failure that the caller reports.
#pragma once

#include <filesystem>

#include "platform/ResolvedPortLibrary.h"

namespace lorvane::platform {

// `library`: a file name, looked for as above, or a full path.
PortLibraryLoad LoadWindowsPortLibrary(const std::filesystem::path& library);

}  // namespace lorvane::platform
