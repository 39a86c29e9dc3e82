// SPDX-License-Identifier: Apache-2.0
// The commands of lorvane-cli: each runs the window's own command handlers on the in-memory form
// and tree, then prints the form, the command's results and the status line's text, as text or as
// one JSON object.
#pragma once

#include <ostream>
#include <string_view>

#include "cli/CommandLine.h"

namespace lorvane::cli {

// Runs the request; the exit code (see ExitStatus).
int RunCommand(const CliRequest& request, std::ostream& out, std::ostream& err);

// Prints a refused command line, as one JSON object on `out` with `json`, else on `err`; the exit
// code of a usage error.
int ReportUsageError(bool json, std::string_view error, std::ostream& out, std::ostream& err);

}  // namespace lorvane::cli
