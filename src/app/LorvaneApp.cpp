// The application object: command line, platform, main dialog.
#include "app/LorvaneApp.h"

#include <QCommandLineParser>
#include <QFile>
#include <cstdio>
#include <optional>

#include "app/AppTexts.h"
#include "app/LorvaneDlg.h"
#include "platform/Backend.h"
#include "platform/linux/DynamicPortLibrary.h"
#include "platform/linux/LinuxDiscoveryServices.h"
#include "platform/linux/LinuxDriverSystem.h"
#include "platform/linux/SystemLanguage.h"

namespace lorvane {

namespace {

constexpr int kExitDialogEnded = 0;
constexpr int kExitCannotStart = 1;
constexpr int kExitUsage = 2;

const char* const kNoBackendText = "lorvane: the chosen platform could not be set up\n";

struct CommandLine {
    platform::BackendChoice backend;
    // Where to save a picture of the main window instead of running it; empty: run it.
    QString screenshotFile;
};

// The backend the command line asks for (the real system, the default bench or a bench folder),
// and whether only a screenshot is wanted.
std::optional<CommandLine> ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Configures the USB identity of ZOQ USB-to-serial chips."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Use the default simulated bench."));
    const QCommandLineOption bench(QStringLiteral("bench"),
                                   QStringLiteral("Use the simulated bench in DIR (created from "
                                                  "the template when it does not exist)."),
                                   QStringLiteral("DIR"));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Start, save a picture of the main window as FILE (PNG) and end."),
        QStringLiteral("FILE"));
    parser.addOption(simulate);
    parser.addOption(bench);
    parser.addOption(screenshot);
    parser.process(arguments);  // prints help, version or a usage error and exits

    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return std::nullopt;
    }
    CommandLine commandLine;
    if (parser.isSet(simulate) || parser.isSet(bench)) {
        commandLine.backend.kind = platform::BackendKind::SimulatedBench;
        if (parser.isSet(bench))
            commandLine.backend.benchFolder = QFile::encodeName(parser.value(bench)).toStdString();
    }
    commandLine.screenshotFile = parser.value(screenshot);
    return commandLine;
}

int SaveScreenshot(CLorvaneDlg& dialog, const QString& file) {
    if (!dialog.OnInitDialog())
        return kExitCannotStart;
    dialog.show();
    QApplication::processEvents();
    return dialog.grab().save(file, "PNG") ? kExitDialogEnded : kExitCannotStart;
}

std::unique_ptr<PortLibrary> LoadPortLibrary(DebugLog& log) {
    platform::PortLibraryLoad load = platform::DynamicPortLibrary::Load();
    if (!load.library)
        log.DebugOutput(load.failure);
    return std::move(load.library);
}

}  // namespace

CLorvaneApp::CLorvaneApp(int& argc, char** argv) : application_(argc, argv) {
    QApplication::setApplicationName(QString::fromLatin1(kProgramCaption));
    QApplication::setApplicationVersion(QStringLiteral(LORVANE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("lorvane"));
}

int CLorvaneApp::InitInstance() {
    const std::optional<CommandLine> commandLine = ParseCommandLine(QApplication::arguments());
    if (!commandLine)
        return kExitUsage;
    const std::unique_ptr<platform::Backend> backend =
        platform::CreateBackend(commandLine->backend);
    if (!backend) {
        std::fputs(kNoBackendText, stderr);
        return kExitCannotStart;
    }
    platform::StderrDebugLog log;
    platform::ThreadSleeper sleeper;
    platform::LinuxDriverSystem driverSystem;
    CLorvaneDlg dialog({*backend, [&log] { return LoadPortLibrary(log); }, driverSystem, log,
                        sleeper, platform::SystemDefaultLangId()});
    if (!commandLine->screenshotFile.isEmpty())
        return SaveScreenshot(dialog, commandLine->screenshotFile);
    return dialog.RunModal() == kLibraryMissingResult ? kExitCannotStart : kExitDialogEnded;
}

}  // namespace lorvane
