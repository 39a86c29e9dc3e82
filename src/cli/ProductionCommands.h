// SPDX-License-Identifier: Apache-2.0
// The production commands of lorvane-cli: jobs in a store, the station, the report.
#pragma once

#include <ostream>

#include "cli/CommandLine.h"

namespace lorvane::cli {

// Runs request.production; the exit code (see ExitStatus; 130 after a second Ctrl-C).
int RunProductionCommand(const CliRequest& request, std::ostream& out, std::ostream& err);

}  // namespace lorvane::cli
