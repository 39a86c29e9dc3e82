// SPDX-License-Identifier: Apache-2.0
// The dialog fixture: a bench copied from the template into a temporary folder.
#include "DialogFixture.h"

#include <QAction>
#include <QTest>
#include <QToolButton>

#include "platform/PortLibraryFile.h"
#include "platform/bench/BenchFolder.h"
#include "platform/linux/DynamicPortLibrary.h"

namespace lorvane::testing {

// Replaces the dialog's outside services with fakes, so that tests can answer or record what would
// need a user or a desktop. The fakes append what they are asked and return answers the test set
// beforehand. DialogOnBench builds the bench, the backend, the driver system and then the dialog;
// when the bench or the backend fails, the dialog stays null and Start() returns false. The
// accessors use the dialog unchecked, so a test has to check Start() first.
std::optional<std::filesystem::path> AnsweredFileChooser::ChooseSaveFile(
    std::string_view proposedName, std::string_view defaultExtension) {
    proposedNames.emplace_back(proposedName);
    extensions.emplace_back(defaultExtension);
    if (whileSaveDialogOpen)
        whileSaveDialogOpen();
    // Read only after the callback, so whileSaveDialogOpen can still change the answer.
    return saveAnswer;
}

std::optional<std::filesystem::path> AnsweredFileChooser::ChooseOpenFile(
    std::string_view defaultExtension) {
    // Save and open requests share this list in call order; proposedNames grows only on a save.
    extensions.emplace_back(defaultExtension);
    return openAnswer;
}

bool AnsweredQuestion::AskYesNo(std::string_view caption, std::string_view text) {
    captions.emplace_back(caption);
    texts.emplace_back(text);
    return answer;
}

void AnsweredQuestion::Tell(std::string_view caption, std::string_view text) {
    // Shared with AskYesNo: after one question and one message captions holds two entries, texts
    // and toldTexts one each.
    captions.emplace_back(caption);
    toldTexts.emplace_back(text);
}

RecordingDriverSystem::RecordingDriverSystem(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)) {}

// Every call a second later, so that two generations never share a folder name.
LocalTime RecordingDriverSystem::Now() {
    return {2024, 5, 17, 9, 30, nextSecond_++};
}

void RecordingDriverSystem::ShowFolder(const std::filesystem::path& folder) {
    shownFolders.push_back(folder);
}

std::optional<std::uint32_t> RecordingDriverSystem::RunInstaller(
    const std::filesystem::path& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& workingFolder) {
    installerStarts.push_back({program, arguments, workingFolder});
    return 0;
}

std::unique_ptr<PortLibrary> LoadInstalledPortLibrary() {
    return std::move(
        platform::LoadDynamicPortLibrary(platform::SimulatedPortLibraryFile()).library);
}

DialogOnBench::DialogOnBench(const DialogOptions& options) {
    std::string failure;
    // The failure text is dropped at the end of the constructor; a failed step shows only in the
    // empty backend and dialog.
    const std::optional<std::filesystem::path> bench = platform::PrepareBench(Bench(), failure);
    if (bench)
        backend = platform::CreateBackend({platform::BackendKind::SimulatedBench, *bench, {}, {}},
                                          failure);
    std::filesystem::create_directories(Folder() / "program");
    driverSystem = std::make_unique<RecordingDriverSystem>(Folder() / "program");
    if (!backend)
        return;
    dialog = std::make_unique<CLorvaneDlg>(DialogPlatform{*backend, options.loader, *driverSystem,
                                                          log, sleeper, options.languageId,
                                                          (Folder() / "production.db").string()});
    dialog->SetFileChooser(files);
    dialog->SetQuestionAsker(questions);
}

// Members go in reverse order of declaration: the dialog first, while the backend, log and fakes
// it was given still exist, and the temporary folder last.
DialogOnBench::~DialogOnBench() = default;

bool DialogOnBench::Start() {
    if (!dialog || !dialog->OnInitDialog())
        return false;
    dialog->show();
    // Clicks and keys are sent to the native window, which does not exist before show().
    return QTest::qWaitForWindowExposed(dialog.get());
}

std::filesystem::path DialogOnBench::Folder() const {
    return QFile::encodeName(folder.path()).toStdString();
}

QString DialogOnBench::Text(ControlId id) const {
    return QString::fromStdString(dialog->Form().Text(id));
}

bool DialogOnBench::Enabled(ControlId id) const {
    return dialog->Form().Enabled(id);
}

bool DialogOnBench::Checked(ControlId id) const {
    return dialog->Form().Checked(id);
}

QWidget* DialogOnBench::Widget(ControlId id) const {
    return dialog->Controls().Find(id);
}

QTreeWidget* DialogOnBench::Tree() const {
    return dialog->Controls().Get<QTreeWidget>(ControlIds::kDeviceTree);
}

QTreeWidgetItem* DialogOnBench::UsbRoot() const {
    return Tree()->topLevelItem(0);
}

QTreeWidgetItem* DialogOnBench::DeviceItem(int index) const {
    return UsbRoot()->child(index);
}

void DialogOnBench::Select(QTreeWidgetItem* item) {
    Tree()->setCurrentItem(item);
}

void DialogOnBench::ClickButton(ControlId id) {
    QTest::mouseClick(Widget(id), Qt::LeftButton);
}

void DialogOnBench::Type(const QString& text) {
    // toLatin1() gives 0 for a character outside Latin-1, so the text has to stay within that set.
    for (const QChar character : text)
        QTest::keyClick(dialog->windowHandle(), character.toLatin1());
}

void DialogOnBench::ClickToolbar(int commandId) {
    // An unknown command clicks nothing and reports nothing, so a test sees it only by the missing
    // effect.
    if (QAction* action = ToolbarAction(commandId))
        QTest::mouseClick(dialog->ToolBar()->widgetForAction(action), Qt::LeftButton);
}

QAction* DialogOnBench::ToolbarAction(int commandId) const {
    for (QAction* action : dialog->ToolBar()->actions()) {
        // An action without data reads as 0, so without the separator check a bare separator would
        // match command 0.
        if (action->data().toInt() == commandId && !action->isSeparator())
            return action;
    }
    return nullptr;
}

bool DialogOnBench::ToolbarEnabled(int commandId) const {
    const QAction* action = ToolbarAction(commandId);
    return action != nullptr && action->isEnabled();
}

}  // namespace lorvane::testing
