// SPDX-License-Identifier: Apache-2.0
// The simulator's place beside the running program (see PortLibraryFile.h).
#include "platform/PortLibraryFile.h"

#include "platform/ProgramFolder.h"

namespace lorvane::platform {

// An empty folder gives the bare name, without any folder part, so the loader searches for it.
std::filesystem::path MakersPortLibraryFile(const std::filesystem::path& folder) {
    return folder.empty() ? std::filesystem::path(kPortLibraryName) : folder / kPortLibraryName;
}

std::filesystem::path SimulatedPortLibraryFile() {
    const std::optional<std::filesystem::path> programFolder = RunningProgramFolder();
    // Empty rather than a bare name, which could find the maker's library instead.
    if (!programFolder)
        return {};
#ifdef _WIN32
    return *programFolder / "simulator" / kPortLibraryName;
#else
    // Worked out on the text alone: /usr/bin/../lib becomes /usr/lib.
    return (*programFolder / ".." / "lib" / "lorvane" / "bench" / kPortLibraryName)
        .lexically_normal();
#endif
}

}  // namespace lorvane::platform
