// SPDX-License-Identifier: Apache-2.0
// The export of the production module (see ProductionModule.h).
#include "cli/ProductionModule.h"

#include <type_traits>

#include "cli/ProductionCommands.h"

extern "C" int lorvane_run_production_command(const lorvane::cli::CliRequest& request,
                                              std::ostream& out, std::ostream& err) {
    return lorvane::cli::RunProductionCommand(request, out, err);
}

// The export has the type the program calls it through.
static_assert(
    std::is_same_v<decltype(&lorvane_run_production_command), lorvane::cli::ProductionModuleEntry>);
