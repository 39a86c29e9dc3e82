// SPDX-License-Identifier: Apache-2.0
// lorvane-cli: the commands of the Lorvane window for scripts, test farms and production lines.
#include <iostream>

#include "cli/CommandLine.h"
#include "cli/Commands.h"

int main(int argc, char** argv) {
    lorvane::cli::CliRequest request;
    const lorvane::cli::ParseOutcome parsed = lorvane::cli::ParseCommandLine(argc, argv, request);
    if (!parsed.usageError.empty())
        return lorvane::cli::ReportUsageError(parsed.json, parsed.usageError, std::cout, std::cerr);
    if (!parsed.run)
        return parsed.exitCode;
    return lorvane::cli::RunCommand(request, std::cout, std::cerr);
}
