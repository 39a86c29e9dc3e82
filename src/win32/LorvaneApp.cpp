// SPDX-License-Identifier: Apache-2.0
// The program lorvane.exe: the command line, the platform, the main dialog. Without options it
// works on the real system; --simulate and --bench DIR choose a simulated bench. --production
// [JOB] [--station NAME] [--operator NAME] opens the Production window at start, with JOB in the
// operator's view; --store names its store.

// windows.h first: the other Windows headers need its types.
#include <windows.h>

#include <commctrl.h>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/form/Messages.h"
#include "core/production/ProductionStartup.h"
#include "platform/Backend.h"
#include "platform/windows/ConsoleStreams.h"
#include "platform/windows/DllSearch.h"
#include "platform/windows/WindowsArguments.h"
#include "win32/LorvaneDlg.h"
#include "win32/WinText.h"

namespace lorvane::win32 {

namespace {

constexpr int kExitDialogEnded = 0;
constexpr int kExitCannotStart = 1;
constexpr int kExitUsage = 2;

struct CommandLine {
    platform::BackendChoice backend;
    // --lang; none: the system's language.
    std::optional<Language> language;
    // The Production window's store; empty: the default file.
    std::string productionStore;
    // --production [JOB] [--station NAME] [--operator NAME].
    std::optional<ProductionStartup> production;
    bool help = false;
    bool version = false;
};

// The options of the Production window, each with its value but --production.
constexpr std::string_view kStoreOption = "--store";
constexpr std::string_view kProductionOption = "--production";
constexpr std::string_view kStationOption = "--station";
constexpr std::string_view kOperatorOption = "--operator";

std::string UsageText() {
    std::string usage =
        "Usage: lorvane [--simulate | --bench DIR | --library-folder DIR] [--trace FILE]\n"
        "               [--lang zh|en] [--store STORE]\n"
        "               [--production [JOB] [--station NAME] [--operator NAME]]\n"
        "Configures the USB identity of ZOQ USB-to-serial chips.\n\n";
    for (const platform::BackendOption& option : platform::kBackendOptions) {
        std::string name = std::string("  --") + option.name;
        if (option.valueName)
            name += std::string(" ") + option.valueName;
        usage += name + std::string(name.size() < 16 ? 16 - name.size() : 1, ' ') +
                 std::string(MessageTemplate(option.help, Language::English)) + "\n";
    }
    usage +=
        "  --store STORE   the production store: a SQLite file or a postgresql:// URL (default:\n"
        "                  %LOCALAPPDATA%\\lorvane\\production.db)\n"
        "  --production    open the Production window at start beside the main window; with JOB,\n"
        "                  that job chosen in the operator's view (full screen, no job creation)\n"
        "  --station NAME  with --production: the station's name (default: the host name)\n"
        "  --operator NAME with --production: who works the station\n"
        "  --help          show this text\n  --version       show the version\n";
    return usage;
}

// The arguments as UTF-8, without the program's name.
std::vector<std::string> Arguments() {
    std::vector<std::string> arguments = platform::ProgramArguments();
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    return arguments;
}

// The backend the command line asks for; empty with `error` for a wrong command line.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error) {
    CommandLine commandLine;
    std::vector<platform::GivenBackendOption> given;
    std::optional<std::string> job;
    std::string station;
    std::string operatorName;
    bool production = false;
    bool stationOptionGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kProductionOption) {
            production = true;
            continue;
        }
        if (argument == kStoreOption || argument == kStationOption || argument == kOperatorOption) {
            if (i + 1 == arguments.size()) {
                error = argument + " needs a value";
                return std::nullopt;
            }
            const std::string& value = arguments[++i];
            if (argument == kStoreOption) {
                commandLine.productionStore = value;
            } else {
                stationOptionGiven = true;
                (argument == kStationOption ? station : operatorName) = value;
            }
            continue;
        }
        // The one argument that is no option: the job of --production.
        if (!argument.starts_with("--") && !job) {
            job = argument;
            continue;
        }
        if (argument == "--help") {
            commandLine.help = true;
            continue;
        }
        if (argument == "--version") {
            commandLine.version = true;
            continue;
        }
        const platform::BackendOption* match = nullptr;
        for (const platform::BackendOption& option : platform::kBackendOptions) {
            if (argument == std::string("--") + option.name)
                match = &option;
        }
        if (!match) {
            error = "unknown argument " + argument;
            return std::nullopt;
        }
        if (!match->valueName) {
            given.push_back({match->id, {}});
            continue;
        }
        if (i + 1 == arguments.size()) {
            error = argument + " needs a value";
            return std::nullopt;
        }
        given.push_back({match->id, arguments[++i]});
    }
    if (!production && (job || stationOptionGiven)) {
        error = job ? "unknown argument " + *job : "--station and --operator need --production";
        return std::nullopt;
    }
    if (production)
        commandLine.production = ProductionStartup{job.value_or(""), station, operatorName};
    const platform::BackendChoiceParse backend = platform::ParseBackendChoice(given);
    if (!backend.choice) {
        error = MessageTemplate(*backend.usageError, Language::English);
        return std::nullopt;
    }
    commandLine.backend = *backend.choice;
    commandLine.language = backend.language;
    return commandLine;
}

int InitInstance() {
    platform::LimitDllSearchToSystemAndProgramFolders();
    // The texts of --help, --version and a wrong command line go to a redirection, else to the
    // console of the prompt the program was started from.
    platform::AttachToParentConsole();
    platform::UseConsoleStreams();
    std::string error;
    const std::optional<CommandLine> commandLine = ParseCommandLine(Arguments(), error);
    if (!commandLine) {
        std::cerr << "lorvane: " << error << "\n" << UsageText();
        return kExitUsage;
    }
    if (commandLine->help) {
        std::cout << UsageText() << std::flush;
        return kExitDialogEnded;
    }
    if (commandLine->version) {
        std::cout << "lorvane " << LORVANE_VERSION << "\n" << LORVANE_LICENCE_LINE << std::endl;
        return kExitDialogEnded;
    }

    // The common controls the dialog uses: tree view, toolbar, tooltips.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    std::string failure;
    const std::unique_ptr<platform::Backend> backend =
        platform::CreateBackend(commandLine->backend, failure);
    if (!backend) {
        std::cerr << "lorvane: " << failure << std::endl;
        MessageBoxW(nullptr, WideFromUtf8(failure).c_str(), WideFromUtf8(kProgramCaption).c_str(),
                    MB_ICONERROR | MB_OK);
        return kExitCannotStart;
    }
    SelectLanguage(platform::ChosenLanguage(commandLine->language, backend->Host()));
    CLorvaneDlg dialog(*backend, commandLine->productionStore);
    return dialog.RunModal(commandLine->production) == kLibraryMissingResult ? kExitCannotStart
                                                                             : kExitDialogEnded;
}

}  // namespace

}  // namespace lorvane::win32

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    return lorvane::win32::InitInstance();
}
