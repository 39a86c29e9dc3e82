// The simulator's place beside the running program (see PortLibraryFile.h).
#include "platform/PortLibraryFile.h"

#include "platform/ProgramFolder.h"

namespace lorvane::platform {

std::filesystem::path SimulatedPortLibraryFile() {
    const std::optional<std::filesystem::path> programFolder = RunningProgramFolder();
    if (!programFolder)
        return {};
    return (*programFolder / ".." / "lib" / "lorvane" / "bench" / kPortLibraryName)
        .lexically_normal();
}

}  // namespace lorvane::platform
