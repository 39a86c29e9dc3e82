// SPDX-License-Identifier: Apache-2.0
// The production module: on Linux the production commands and the job store over SOCI are a
// module of their own (lorvane-production.so in <program folder>/../lib/lorvane), which
// lorvane-cli loads only when a production command runs, so that every other command starts
// without SOCI and its libraries. Its one export runs a production command (RunProductionCommand).
#pragma once

#include <ostream>

#include "cli/CommandLine.h"

namespace lorvane::cli {

inline constexpr const char* kProductionModuleFile = "lorvane-production.so";
inline constexpr const char* kProductionModuleEntry = "lorvane_run_production_command";

// The module's export: RunProductionCommand(request, out, err).
using ProductionModuleEntry = int (*)(const CliRequest& request, std::ostream& out,
                                      std::ostream& err);

}  // namespace lorvane::cli
