// SPDX-License-Identifier: Apache-2.0
// The production commands in the Windows build, which has no production store (SOCI is not built
// for Windows): each says so and fails.
#include "cli/ExitStatus.h"
#include "cli/ProductionCommands.h"

namespace lorvane::cli {

int RunProductionCommand(const CliRequest&, std::ostream&, std::ostream& err) {
    err << "lorvane-cli: the production station (job, produce, report) is not part of the Windows "
           "build; run it on Linux\n";
    return ExitCode(ExitStatus::Failure);
}

}  // namespace lorvane::cli
