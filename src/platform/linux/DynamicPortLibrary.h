// SPDX-License-Identifier: Apache-2.0
// A port library loaded at run time: the maker's libzqport.so by name from the system's library
// path, or our simulator by its file (see PortLibraryFile.h). All seven functions are resolved by
// name; a missing library or function is a failure that the caller reports (start-up shows its
// message and ends).
#pragma once

#include <filesystem>

#include "platform/ResolvedPortLibrary.h"

namespace lorvane::platform {

// `library` is a bare file name, which the dynamic loader looks up in the system's library path
// (LD_LIBRARY_PATH, the ld.so cache, /lib and /usr/lib), or a path to the file.
PortLibraryLoad LoadDynamicPortLibrary(const std::filesystem::path& library);

}  // namespace lorvane::platform
