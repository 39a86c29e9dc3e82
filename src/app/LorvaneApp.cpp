// SPDX-License-Identifier: Apache-2.0
// The application object: command line, platform, main dialog.
#include "app/LorvaneApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/LorvaneDlg.h"
#include "app/ProductionWindow.h"
#include "core/form/Messages.h"
#include "platform/Backend.h"

namespace lorvane {

namespace {

constexpr int kExitDialogEnded = 0;
constexpr int kExitCannotStart = 1;
constexpr int kExitUsage = 2;
// The longest the station may take over the chips present before the picture is taken anyway.
constexpr int kProductionScreenshotTimeout = 60000;

struct CommandLine {
    platform::BackendChoice backend;
    // --lang; none: the locale's language.
    std::optional<Language> language;
    // Where to save a picture of the main window (with `production`, of the Production window)
    // instead of running it; empty: run it.
    QString screenshotFile;
    // Where to save a picture of the Production window at work instead of running the program.
    QString productionScreenshotFile;
    // The Production window's store; empty: the default file.
    std::string productionStore;
    // --production [JOB] [--station NAME] [--operator NAME]: the Production window at start.
    std::optional<ProductionStartup> production;
    // FILE.cfg given: loaded into the form once the selected chip is read.
    std::filesystem::path startFile;
};

// The backend the command line asks for (the real system, the default bench or a bench folder),
// and whether only a screenshot is wanted.
std::optional<CommandLine> ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Configures the USB identity of ZOQ USB-to-serial chips."));
    parser.addHelpOption();
    parser.addVersionOption();
    // The platform's options, declared from its table and handed back to it as given.
    std::vector<QCommandLineOption> backendOptions;
    // In English, as the window's other command-line texts.
    for (const platform::BackendOption& option : platform::kBackendOptions) {
        const std::string_view help = MessageTemplate(option.help, Language::English);
        backendOptions.emplace_back(QString::fromLatin1(option.name),
                                    QString::fromUtf8(help.data(), help.size()),
                                    QString::fromLatin1(option.valueName));
        parser.addOption(backendOptions.back());
    }
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Start, save a picture of the main window (with --production: of the "
                       "Production window opened beside it) as FILE (PNG) and end."),
        QStringLiteral("FILE"));
    parser.addOption(screenshot);
    const QCommandLineOption productionScreenshot(
        QStringLiteral("production-screenshot"),
        QStringLiteral("Start, run the Production window's station on the store's newest job "
                       "with the chips present, save a picture of it as FILE (PNG) and end."),
        QStringLiteral("FILE"));
    parser.addOption(productionScreenshot);
    const QCommandLineOption store(
        QStringLiteral("store"),
        QStringLiteral("The production store: a SQLite file or a postgresql:// URL (default: "
                       "$XDG_DATA_HOME/lorvane/production.db)."),
        QStringLiteral("STORE"));
    parser.addOption(store);
    const QCommandLineOption production(
        QStringLiteral("production"),
        QStringLiteral("Open the Production window at start beside the main window; with JOB, "
                       "that job chosen in the operator's view (full screen, no job creation)."));
    parser.addOption(production);
    parser.addPositionalArgument(
        QStringLiteral("FILE.cfg|JOB"),
        QStringLiteral("A configuration file to load into the form; with --production: the job "
                       "to choose."),
        QStringLiteral("[FILE.cfg | JOB]"));
    const QCommandLineOption station(
        QStringLiteral("station"),
        QStringLiteral("With --production: the station's name (default: the host name and the "
                       "first number no running station of the job holds)."),
        QStringLiteral("NAME"));
    parser.addOption(station);
    const QCommandLineOption operatorName(
        QStringLiteral("operator"), QStringLiteral("With --production: who works the station."),
        QStringLiteral("NAME"));
    parser.addOption(operatorName);
    // A wrong command line ends with the usage status; process() would end with 1.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return std::nullopt;
    }
    parser.process(arguments);  // prints the help or the version and exits when they are asked for

    const QStringList positional = parser.positionalArguments();
    const bool productionAsked = parser.isSet(production);
    // With --production the one argument is the job; without it, a .cfg to load into the form, as
    // a file manager hands it over.
    if (positional.size() > 1 ||
        (!productionAsked && (parser.isSet(station) || parser.isSet(operatorName)))) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return std::nullopt;
    }
    std::vector<platform::GivenBackendOption> given;
    for (std::size_t i = 0; i < backendOptions.size(); ++i) {
        const platform::BackendOption& option = platform::kBackendOptions[i];
        if (option.valueName == nullptr) {
            if (parser.isSet(backendOptions[i]))
                given.push_back({option.id, {}});
            continue;
        }
        for (const QString& value : parser.values(backendOptions[i]))
            given.push_back({option.id, QFile::encodeName(value).toStdString()});
    }
    const platform::BackendChoiceParse backend = platform::ParseBackendChoice(given);
    if (!backend.choice) {
        std::fprintf(stderr, "lorvane: %s\n",
                     std::string(MessageTemplate(*backend.usageError, Language::English)).c_str());
        return std::nullopt;
    }
    CommandLine commandLine;
    commandLine.backend = *backend.choice;
    commandLine.language = backend.language;
    commandLine.screenshotFile = parser.value(screenshot);
    commandLine.productionScreenshotFile = parser.value(productionScreenshot);
    commandLine.productionStore = parser.value(store).toStdString();
    if (productionAsked) {
        commandLine.production = ProductionStartup{
            positional.isEmpty() ? std::string() : positional[0].toStdString(),
            parser.value(station).toStdString(), parser.value(operatorName).toStdString()};
    } else if (!positional.isEmpty())
        commandLine.startFile = QFile::encodeName(positional.front()).toStdString();
    return commandLine;
}

// The main window as it shows at start; with --production, the Production window opened beside
// it as at start (the benchmark's figure of the Production window's opening).
int SaveScreenshot(CLorvaneDlg& dialog, const QString& file,
                   const std::optional<ProductionStartup>& production) {
    if (!dialog.OnInitDialog())
        return kExitCannotStart;
    dialog.show();
    QWidget* pictured = &dialog;
    if (production) {
        dialog.OnCommand(CommandIds::kProductionMode);
        ProductionWindow* window = dialog.Production();
        if (window == nullptr)
            return kExitCannotStart;
        window->UseAtStart(*production);
        pictured = window;
    }
    QApplication::processEvents();
    const QPixmap picture = pictured->grab();
    // Nothing changes the picture now; the watch's closing goes on while it is saved.
    dialog.StopDeviceNotifications();
    return picture.save(file, "PNG") ? kExitDialogEnded : kExitCannotStart;
}

// The Production window running a station on the store's newest job with the chips present,
// pictured once it waits for the next chip (the docs' picture).
int SaveProductionScreenshot(CLorvaneDlg& dialog, const QString& file) {
    if (!dialog.OnInitDialog())
        return kExitCannotStart;
    dialog.show();
    dialog.OnCommand(CommandIds::kProductionMode);
    ProductionWindow* window = dialog.Production();
    if (window == nullptr || window->Jobs()->count() == 0)
        return kExitCannotStart;
    window->IncludePresent()->setChecked(true);
    QEventLoop untilWaiting;
    QObject::connect(window, &ProductionWindow::stationWaiting, &untilWaiting, &QEventLoop::quit);
    QTimer::singleShot(kProductionScreenshotTimeout, &untilWaiting, &QEventLoop::quit);
    window->StartStation();
    untilWaiting.exec();
    QApplication::processEvents();
    return window->grab().save(file, "PNG") ? kExitDialogEnded : kExitCannotStart;
}

// The backend's port library; when it cannot be loaded, the reason goes to standard error beside
// the dialog's message box, which tells only that it failed.
std::unique_ptr<PortLibrary> LoadPortLibrary(platform::HostSystem& host) {
    std::string failure;
    std::unique_ptr<PortLibrary> library = host.LoadPortLibrary(failure);
    if (!library)
        std::fprintf(stderr, "lorvane: %s\n", failure.c_str());
    return library;
}

}  // namespace

CLorvaneApp::CLorvaneApp(int& argc, char** argv) : argc_(argc), argv_(argv) {
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgramCaption));
    // --version prints the application's name and this text: the version, then the licence.
    QCoreApplication::setApplicationVersion(
        QStringLiteral(LORVANE_VERSION "\n" LORVANE_LICENCE_LINE));
}

int CLorvaneApp::InitInstance() {
    // The command line is read under a core application, which opens no window system, so that
    // --help, --version and usage errors work without a display.
    std::optional<CommandLine> commandLine;
    {
        const QCoreApplication core(argc_, argv_);
        commandLine = ParseCommandLine(QCoreApplication::arguments());
    }
    if (!commandLine)
        return kExitUsage;
    const QApplication application(argc_, argv_);
    QGuiApplication::setDesktopFileName(QStringLiteral("lorvane"));
    platform::BackendChoice choice = commandLine->backend;
    for (;;) {
        std::string failure;
        const std::unique_ptr<platform::Backend> backend = platform::CreateBackend(choice, failure);
        if (!backend) {
            std::fprintf(stderr, "lorvane: %s\n", failure.c_str());
            return kExitCannotStart;
        }
        platform::HostSystem& host = backend->Host();
        SelectLanguage(platform::ChosenLanguage(commandLine->language, host));
        CLorvaneDlg dialog({*backend, [&host] { return LoadPortLibrary(host); }, host.Drivers(),
                            host.Log(), host.Waits(), host.LanguageId(),
                            commandLine->productionStore});
        if (!commandLine->startFile.empty())
            dialog.LoadAtStart(commandLine->startFile);
        if (!commandLine->screenshotFile.isEmpty())
            return SaveScreenshot(dialog, commandLine->screenshotFile, commandLine->production);
        if (!commandLine->productionScreenshotFile.isEmpty())
            return SaveProductionScreenshot(dialog, commandLine->productionScreenshotFile);
        const int result = dialog.RunModal(commandLine->production);
        // Without the maker's library the user may go on with the default bench, as --simulate
        // (still recording into the --trace file, if one was given).
        if (result == kStartOnBenchResult) {
            choice = {platform::BackendKind::SimulatedBench, {}, choice.traceFile, {}};
            continue;
        }
        return result == kLibraryMissingResult ? kExitCannotStart : kExitDialogEnded;
    }
}

}  // namespace lorvane
