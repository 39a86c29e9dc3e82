// SPDX-License-Identifier: Apache-2.0
// The program lorvane.exe: the command line, the platform, the main dialog. Without options it
// works on the real system; --simulate and --bench DIR choose a simulated bench.

// windows.h first: the other Windows headers need its types.
#include <windows.h>

#include <commctrl.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/form/Messages.h"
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
    bool help = false;
    bool version = false;
};

std::string UsageText() {
    std::string usage =
        "Usage: lorvane [--simulate | --bench DIR] [--trace FILE] [--lang zh|en]\n"
        "Configures the USB identity of ZOQ USB-to-serial chips.\n\n";
    for (const platform::BackendOption& option : platform::kBackendOptions) {
        std::string name = std::string("  --") + option.name;
        if (option.valueName)
            name += std::string(" ") + option.valueName;
        usage += name + std::string(name.size() < 16 ? 16 - name.size() : 1, ' ') +
                 std::string(MessageTemplate(option.help, Language::English)) + "\n";
    }
    usage += "  --help          show this text\n  --version       show the version\n";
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
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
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
    CLorvaneDlg dialog(*backend);
    return dialog.RunModal() == kLibraryMissingResult ? kExitCannotStart : kExitDialogEnded;
}

}  // namespace

}  // namespace lorvane::win32

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    return lorvane::win32::InitInstance();
}
