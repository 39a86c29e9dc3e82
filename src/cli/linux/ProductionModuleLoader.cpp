// SPDX-License-Identifier: Apache-2.0
// lorvane-cli's production commands on Linux: the production module loaded from beside the
// program when one runs (see ProductionModule.h), and the command run through its export.
#include <dlfcn.h>

#include <string>

#include "cli/ExitStatus.h"
#include "cli/ProductionCommands.h"
#include "cli/ProductionModule.h"
#include "cli/TerminalText.h"
#include "platform/ProgramFolder.h"

namespace lorvane::cli {

int RunProductionCommand(const CliRequest& request, std::ostream& out, std::ostream& err) {
    const auto programFolder = platform::RunningProgramFolder();
    const std::string module =
        programFolder ? (*programFolder / ".." / "lib" / "lorvane" / kProductionModuleFile)
                            .lexically_normal()
                            .string()
                      : std::string(kProductionModuleFile);
    // Loaded for the rest of the run: the command's objects live until the program ends.
    void* handle = programFolder ? dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    const auto entry =
        handle != nullptr
            ? reinterpret_cast<ProductionModuleEntry>(dlsym(handle, kProductionModuleEntry))
            : nullptr;
    if (entry == nullptr) {
        const char* why = dlerror();
        err << "lorvane-cli: cannot load the production commands (" << TerminalSafe(module)
            << (why != nullptr ? ": " + TerminalSafe(why) : std::string()) << ")\n";
        return ExitCode(ExitStatus::Failure);
    }
    return entry(request, out, err);
}

}  // namespace lorvane::cli
