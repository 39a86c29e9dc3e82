// SPDX-License-Identifier: Apache-2.0
// Which port library a program loads. On the real system it is the maker's libzqport.so, looked up
// by name in the system's library path only (on Windows the maker's ZQPORT.dll, the program's
// folder first); our simulator of the same name lives in a folder of its own beside the program
// (lib/lorvane/bench, on Windows simulator\), which only the bench loads, by its full path, so that
// a real installation never picks the simulator by accident.
#pragma once

#include <filesystem>
#include <string_view>

namespace lorvane::platform {

#ifdef _WIN32
inline constexpr std::string_view kPortLibraryName = "ZQPORT.dll";
#else
inline constexpr std::string_view kPortLibraryName = "libzqport.so";
#endif

// The maker's library: in `folder` when one is named, else by name alone.
std::filesystem::path MakersPortLibraryFile(const std::filesystem::path& folder);

// The simulator: ../lib/lorvane/bench/libzqport.so from the running program's folder on Linux,
// simulator\ZQPORT.dll in it on Windows, in the build tree as in the installed tree. Empty when the
// system does not tell the program's folder.
std::filesystem::path SimulatedPortLibraryFile();

}  // namespace lorvane::platform
