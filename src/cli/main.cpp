// SPDX-License-Identifier: Apache-2.0
// lorvane-cli: the commands of the Lorvane window for scripts, test farms and production lines.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "core/form/Messages.h"
#include "platform/BackendChoice.h"
#include "platform/SystemMessageLanguage.h"

#ifdef _WIN32
#include "platform/windows/ConsoleStreams.h"
#include "platform/windows/DllSearch.h"
#include "platform/windows/WindowsArguments.h"
#endif

namespace {

int Run(int argc, char** argv) {
    // The language first: the help and the usage errors are texts of the program too.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    lorvane::SelectLanguage(lorvane::platform::LanguageOnCommandLine(arguments).value_or(
        lorvane::platform::SystemMessageLanguage()));
    lorvane::cli::CliRequest request;
    const lorvane::cli::ParseOutcome parsed = lorvane::cli::ParseCommandLine(argc, argv, request);
    if (!parsed.usageError.empty())
        return lorvane::cli::ReportUsageError(parsed.json, parsed.usageError, std::cout, std::cerr);
    if (!parsed.run)
        return parsed.exitCode;
    return lorvane::cli::RunCommand(request, std::cout, std::cerr);
}

}  // namespace

#ifdef _WIN32

// The arguments as the user typed them, from the wide command line (the narrow one holds only
// what the system code page can spell), in UTF-8 as on Linux.
int main() {
    lorvane::platform::LimitDllSearchToSystemAndProgramFolders();
    lorvane::platform::UseConsoleStreams();
    std::vector<std::string> arguments = lorvane::platform::ProgramArguments();
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return Run(static_cast<int>(arguments.size()), argv.data());
}

#else

int main(int argc, char** argv) {
    return Run(argc, argv);
}

#endif
