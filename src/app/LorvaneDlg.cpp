// SPDX-License-Identifier: Apache-2.0
// The main dialog: construction from the template, start-up, command routing, notifications.
#include "app/LorvaneDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include <QEventLoop>
#include "app/AboutDlg.h"
#include "app/DevicesWindow.h"
#include "app/EditValidator.h"
#include "app/ProductionWindow.h"
#include "app/QtText.h"
#include "app/ScopedCursor.h"
#include "app/Toolbar.h"
#include "app/WindowCaption.h"
#include "core/form/EditLimits.h"
#include "core/form/FieldHelpTexts.h"
#include "core/form/FormLabels.h"
#include "core/form/FormMapping.h"
#include "core/form/Messages.h"
#include "core/form/StatusLine.h"
#include "core/production/ProductionPresenter.h"
#include "platform/PortLibraryFile.h"

namespace lorvane {

namespace {

const char* const kApplicationIcon = ":/icons/lorvane.png";

// The dialog's own commands; every other command belongs to the core.
struct DialogCommand {
    int commandId;
    void (CLorvaneDlg::*handler)();
};

// The height a read-only pane needs to show `text` whole at its present width.
int TextHeight(const QPlainTextEdit& pane, const QString& text) {
    const int margin = static_cast<int>(pane.document()->documentMargin());
    const int frame = pane.frameWidth();
    const int scrollBar = pane.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                              ? pane.verticalScrollBar()->sizeHint().width()
                              : 0;
    const int textWidth = pane.width() - 2 * frame - 2 * margin - scrollBar;
    const QRect bounds =
        pane.fontMetrics().boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap, text);
    // The pane scrolls unless one pixel is left below its last line.
    return bounds.height() + 2 * frame + 2 * margin + 1;
}

// How often a command that waits for the station's unit tries again.
constexpr int kChipsBusyRetryMilliseconds = 20;

}  // namespace

CLorvaneDlg::CLorvaneDlg(const DialogPlatform& platform)
    : m_platform(platform),
      m_hIcon(QString::fromLatin1(kApplicationIcon)),
      m_controls(*this, MainDialogControls(), MeasureBaseUnits(DialogFont())),
      m_deviceTree(m_controls.Get<QTreeWidget>(ControlIds::kDeviceTree)),
      m_form(m_controls),
      m_treeView(*m_deviceTree),
      m_qtFileChooser(*this),
      m_files(&m_qtFileChooser),
      m_questions(&m_qtQuestionAsker),
      m_fieldHelp(*this, m_controls, m_form) {
    setWindowTitle(WindowCaption(QString::fromUtf8(kProgramCaption), m_platform.backend));
    setWindowIcon(m_hIcon);
    // A window of its own with a title bar, close, minimise and maximise buttons. It may be made
    // larger than its template, never smaller; the tree and the two panes take the room.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    setMinimumSize(
        ToPixels({0, 0, kMainDialogWidth, kMainDialogHeight}, MeasureBaseUnits(font())).size());
    m_form.SetText(ControlIds::kStatusLine, StatusLineText(StatusReadyMessage()));

    for (ControlId id : {ControlIds::kReadButton, ControlIds::kWriteButton,
                         ControlIds::kRestoreButton, ControlIds::kGenerateDriverButton}) {
        connect(m_controls.Get<QPushButton>(id), &QPushButton::clicked, this,
                [this, id] { OnCommand(id); });
    }
    qApp->installEventFilter(&m_fieldHelp);
    m_chipsBusyRetry.setSingleShot(true);
    m_chipsBusyRetry.setInterval(kChipsBusyRetryMilliseconds);
    connect(&m_chipsBusyRetry, &QTimer::timeout, this, [this] { RunWaitingCommands(); });
    // The looks for an arrived device's ports, while the tree awaits them.
    m_arrivalLook.setInterval(kArrivalLookMilliseconds);
    connect(&m_arrivalLook, &QTimer::timeout, this, [this] {
        if (!m_commandRunning && m_waitingCommands.empty())
            RunBlocking([this] { m_core->tree.OnArrivalLook(); });
    });
}

CLorvaneDlg::~CLorvaneDlg() {
    // A running station ends its unit while the chips' services are all still here.
    m_productionWindow.reset();
    qApp->removeEventFilter(&m_fieldHelp);
}

bool CLorvaneDlg::OnInitDialog() {
    // The typing limits of the edits; the texts the commands set are never cut.
    for (const EditLimit& limit : kEditLimits) {
        auto* edit = m_controls.Get<QLineEdit>(limit.id);
        edit->setValidator(new EditValidator(*edit, limit));
    }
    // The combos' items in index order, as the form table lists them; the form mapping turns the
    // index into the record's bit.
    for (const LabelledControl& entry : kLabelledControls) {
        if (entry.kind != ControlKind::ComboBox)
            continue;
        auto* box = m_controls.Get<QComboBox>(entry.control);
        for (const std::string_view item : entry.comboItems)
            box->addItem(Utf8(item));
        box->setCurrentIndex(0);
    }
    m_controls.FitTexts();
    m_fieldHelp.systemLanguageId = m_platform.systemLanguageId;
    CreateToolbar();
    resize(StartSize());
    if (!LoadPortLibrary()) {
        TellTheLibraryIsMissing();
        return false;
    }
    RegisterDeviceNotifications();
    // The rebuild selects the last device, and the selection reads it into the form. The
    // configuration port stays closed outside a read or write (MainDialogCore's config commands
    // hold it and start with none open).
    RunBlocking([this] { m_core->tree.RefreshDeviceTree(); });
    if (m_startFiles.startFile)
        OnCommand(CommandIds::kLoadConfig);
    return true;
}

int CLorvaneDlg::RunModal(const std::optional<ProductionStartup>& production) {
    if (!OnInitDialog())
        return m_benchChosen ? kStartOnBenchResult : kLibraryMissingResult;
    // Not exec(): a modal dialog would block every other window of the program, the Production
    // window beside it among them. The loop ends with the dialog's done().
    setModal(false);
    show();
    if (production) {
        OnProductionMode();
        if (m_productionWindow)
            m_productionWindow->UseAtStart(*production);
    }
    QEventLoop untilDone;
    connect(this, &QDialog::finished, &untilDone, &QEventLoop::quit);
    untilDone.exec();
    return result();
}

void CLorvaneDlg::TellTheLibraryIsMissing() {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kProgramCaption),
                    MessageString(MessageId::LibraryLoadFailed), QMessageBox::NoButton, this);
    // On a bench the library is the simulator shipped beside the program: there is nothing to
    // explain and no other bench to offer.
    QPushButton* startOnBench = nullptr;
    if (m_platform.backend.Bench() == nullptr) {
        const std::string library(platform::kPortLibraryName);
        box.setInformativeText(Utf8(MessageText(MessageId::LibraryMissingHelp, {library})) +
                               QStringLiteral("\n\n") +
                               MessageString(MessageId::LibraryOfferBench));
        startOnBench =
            box.addButton(MessageString(MessageId::StartOnBenchButton), QMessageBox::AcceptRole);
        box.addButton(MessageString(MessageId::QuitButton), QMessageBox::RejectRole);
        box.setDefaultButton(startOnBench);
    } else {
        box.addButton(QMessageBox::Ok);
    }
    box.exec();
    m_benchChosen = startOnBench != nullptr && box.clickedButton() == startOnBench;
}

void CLorvaneDlg::CreateToolbar() {
    m_toolBar = BuildToolbar(*this, [this](int commandId) { OnCommand(commandId); });
    PlaceToolbar();
}

void CLorvaneDlg::PlaceToolbar() {
    // The toolbar fills the strip above the tree.
    m_toolBar->setGeometry(0, 0, width(), m_deviceTree->y());
}

QSize CLorvaneDlg::StartSize() const {
    // The longest text each pane shows: a full-layout record's dump, the longest field help.
    // Several controls share a help text; each text is measured once.
    const std::array<std::uint8_t, kFullRecordSize> record{};
    const QString dump = LfLines(HexDumpText(record));
    const auto* help = m_controls.Get<QPlainTextEdit>(ControlIds::kHelpPane);
    std::vector<std::string_view> helpTexts;
    for (const ControlTemplate& control : MainDialogControls()) {
        const std::optional<std::string_view> text =
            FieldHelpPaneText(control.id, m_platform.systemLanguageId);
        if (text && !text->empty() && std::ranges::find(helpTexts, *text) == helpTexts.end())
            helpTexts.push_back(*text);
    }
    int helpHeight = 0;
    for (const std::string_view text : helpTexts)
        helpHeight = std::max(helpHeight, TextHeight(*help, LfLines(text)));
    const auto* dumpPane = m_controls.Get<QPlainTextEdit>(ControlIds::kDumpPane);
    const int shortfall = std::max(
        {0, TextHeight(*dumpPane, dump) - dumpPane->height(), helpHeight - help->height()});
    // Each pane takes half of the extra height.
    return minimumSize() + QSize(0, 2 * shortfall);
}

void CLorvaneDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    m_controls.Stretch(size() - minimumSize());
    if (m_toolBar)
        PlaceToolbar();
}

bool CLorvaneDlg::LoadPortLibrary() {
    const ScopedCursor wait(Qt::WaitCursor);
    m_portLibrary = m_platform.loadPortLibrary();
    if (!m_portLibrary)
        return false;
    platform::Backend& backend = m_platform.backend;
    m_startFiles.next = m_files;
    m_core = std::make_unique<MainDialogCore>(MainDialogServices{
        m_form, m_treeView, backend.Candidates(), backend.Ports(), *m_portLibrary, m_platform.log,
        m_platform.sleeper, m_startFiles, m_platform.driverSystem, *m_questions,
        backend.Host().Files(), backend.DriverPackageRoot()});
    // Every write from the window is kept in the user's history, as lorvane-cli's are.
    if (const std::optional<std::filesystem::path> file =
            platform::HistoryFile::UserHistoryFile()) {
        m_history.emplace(*file);
        m_core->KeepWritesIn(*m_history, "lorvane");
    }
    m_treeView.SetSelectionChanged([this] { OnTreeSelChanged(); });
    WatchFormEdits();
    // A double click on the tree does nothing beyond the selection it causes.
    connect(m_deviceTree, &QTreeWidget::itemDoubleClicked, this,
            [this] { m_core->tree.OnTreeNotifyIgnored(); });
    return true;
}

void CLorvaneDlg::WatchFormEdits() {
    // Only the user's own changes count (textEdited, activated and clicked are not sent for the
    // texts, items and checks the commands set).
    const auto edited = [this] { m_core->OnFormEdited(); };
    for (const LabelledControl& entry : kLabelledControls) {
        if (!IsRecordField(entry))
            continue;
        switch (entry.kind) {
            case ControlKind::Edit:
                connect(m_controls.Get<QLineEdit>(entry.control), &QLineEdit::textEdited, this,
                        edited);
                break;
            case ControlKind::ComboBox:
                connect(m_controls.Get<QComboBox>(entry.control), &QComboBox::activated, this,
                        edited);
                break;
            case ControlKind::CheckBox:
                connect(m_controls.Get<QCheckBox>(entry.control), &QCheckBox::clicked, this,
                        edited);
                break;
            case ControlKind::Button:
                break;
        }
        if (entry.checkBox) {
            connect(m_controls.Get<QCheckBox>(*entry.checkBox), &QCheckBox::clicked, this, edited);
        }
    }
}

void CLorvaneDlg::RegisterDeviceNotifications() {
    // Without a monitor the tree changes only through the refresh command.
    m_hotplugMonitor = m_platform.backend.CreateHotplugMonitor();
    if (!m_hotplugMonitor)
        return;
    m_hotplugNotifier = std::make_unique<QSocketNotifier>(m_hotplugMonitor->FileDescriptor(),
                                                          QSocketNotifier::Read);
    connect(m_hotplugNotifier.get(), &QSocketNotifier::activated, this,
            [this] { OnDeviceNotification(); });
}

void CLorvaneDlg::StopDeviceNotifications() {
    m_hotplugNotifier.reset();
    m_hotplugMonitor.reset();
}

void CLorvaneDlg::OnDeviceNotification() {
    if (m_commandRunning) {
        // RunBlocking turns the notifier on again when the command has ended.
        m_hotplugNotifier->setEnabled(false);
        return;
    }
    for (const DeviceChangeNotice& notice : m_hotplugMonitor->TakeEvents()) {
        RunBlocking(
            [this, notice] { m_core->tree.OnDeviceChange(notice.eventCode, &notice.broadcast); });
    }
}

void CLorvaneDlg::OnTreeSelChanged() {
    // The station owns the chips: the selection is only remembered, and read when it stops.
    if (m_stationRunning)
        return;
    RunBlocking([this] { m_core->tree.OnTreeSelChanged(); });
}

void CLorvaneDlg::RunBlocking(std::function<void()> command) {
    // A command that a running command causes (the selection's read after a rebuild) runs at
    // once: this thread holds the chips already.
    if (m_commandRunning) {
        command();
        return;
    }
    m_waitingCommands.push_back(std::move(command));
    RunWaitingCommands();
}

void CLorvaneDlg::RunWaitingCommands() {
    // A retry that fires in a file dialog of a running command: that command's loop goes on with
    // the waiting ones when it has ended.
    if (m_commandRunning)
        return;
    while (!m_waitingCommands.empty()) {
        const std::unique_lock chips(m_chipAccess, std::try_to_lock);
        if (!chips.owns_lock()) {
            m_chipsBusyRetry.start();
            return;
        }
        const std::function<void()> command = std::move(m_waitingCommands.front());
        m_waitingCommands.pop_front();
        const ScopedCursor wait(Qt::WaitCursor);
        m_commandRunning = true;
        command();
        m_commandRunning = false;
        if (m_hotplugNotifier)
            m_hotplugNotifier->setEnabled(true);
    }
    if (m_core && m_core->tree.ArrivalAwaited()) {
        if (!m_arrivalLook.isActive())
            m_arrivalLook.start();
    } else {
        m_arrivalLook.stop();
    }
}

void CLorvaneDlg::SetStationRunning(bool running) {
    if (m_stationRunning == running)
        return;
    m_stationRunning = running;
    for (const ControlId id : kStationHeldButtons)
        m_form.SetEnabled(id, !running);
    for (QAction* action : m_toolBar->actions()) {
        if (std::ranges::find(kStationHeldToolbarCommands, action->data().toInt()) !=
            std::end(kStationHeldToolbarCommands))
            action->setEnabled(!running);
    }
    // The read of the selection sets Read, Write and Generate as the selected chip allows.
    if (!running && m_core)
        RunBlocking([this] { m_core->tree.OnTreeSelChanged(); });
}

void CLorvaneDlg::OnCommand(int commandId) {
    static constexpr DialogCommand kDialogCommands[] = {
        {CommandIds::kDeviceManager, &CLorvaneDlg::OnDeviceManager},
        {CommandIds::kAbout, &CLorvaneDlg::OnAbout},
        {CommandIds::kAboutSystemMenu, &CLorvaneDlg::OnAbout},
        {CommandIds::kProductionMode, &CLorvaneDlg::OnProductionMode},
    };
    for (const DialogCommand& command : kDialogCommands) {
        if (command.commandId == commandId) {
            (this->*command.handler)();
            return;
        }
    }
    if (m_stationRunning && HeldByStation(commandId))
        return;
    if (m_core)
        RunBlocking([this, commandId] { m_core->OnCommand(commandId); });
}

void CLorvaneDlg::OnDeviceManager() {
    if (!m_devicesWindow) {
        m_devicesWindow = new DevicesWindow(m_platform.backend, this);
        m_devicesWindow->setWindowFlag(Qt::Window);
    }
    m_devicesWindow->Reload();
    m_devicesWindow->show();
    m_devicesWindow->raise();
}

void CLorvaneDlg::OnProductionMode() {
    if (!m_productionWindow && m_portLibrary) {
        m_productionWindow = std::make_unique<ProductionWindow>(
            StationPlatform{m_platform.backend, *m_portLibrary, m_platform.log, m_platform.sleeper,
                            m_chipAccess},
            m_platform.productionStore, [this](bool running) { SetStationRunning(running); });
    }
    if (!m_productionWindow)
        return;
    m_productionWindow->show();
    m_productionWindow->raise();
}

void CLorvaneDlg::OnAbout() {
    CAboutDlg about(m_hIcon, this);
    about.exec();
}

void CLorvaneDlg::keyPressEvent(QKeyEvent* event) {
    // Enter clicks a focused push button and never ends the dialog: a technician presses it to
    // confirm a value.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        return;
    }
    // Esc ends it like Cancel, through reject().
    QDialog::keyPressEvent(event);
}

bool CLorvaneDlg::MayClose() {
    return m_closing || !m_core || m_core->MayClose();
}

void CLorvaneDlg::reject() {
    // Esc and the title bar's close both end here; one question per attempt.
    if (!MayClose())
        return;
    CloseAgreed([this] { QDialog::reject(); });
}

void CLorvaneDlg::closeEvent(QCloseEvent* event) {
    if (isVisible() && !MayClose()) {
        event->ignore();
        return;
    }
    CloseAgreed([this, event] { QDialog::closeEvent(event); });
}

void CLorvaneDlg::CloseAgreed(const std::function<void()>& close) {
    // While it closes, the nested close that Qt may send is not asked about again.
    const bool outermost = !m_closing;
    m_closing = true;
    StopDeviceNotifications();
    close();
    if (outermost)
        m_closing = false;
}

void CLorvaneDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(MessageString(MessageId::AboutMenuItem), this,
                   [this] { OnCommand(CommandIds::kAboutSystemMenu); });
    menu.exec(event->globalPos());
}

}  // namespace lorvane
