// The commands of lorvane-cli: each runs the window's own command handlers on the in-memory form
// and tree, then prints the form, the command's results and the status line's text, as text or as
// one JSON object.
#pragma once

#include <ostream>

#include "cli/CommandLine.h"

namespace lorvane::cli {

// Runs the request; the exit code (see ExitStatus).
int RunCommand(const CliRequest& request, std::ostream& out, std::ostream& err);

}  // namespace lorvane::cli
