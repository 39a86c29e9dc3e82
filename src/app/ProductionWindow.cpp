// SPDX-License-Identifier: Apache-2.0
// The Production window's layout, its job commands and what it shows of the running station.
#include "app/ProductionWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QSysInfo>
#include <QVBoxLayout>
#include <iterator>

#include "app/QtText.h"
#include "app/WindowCaption.h"
#include "core/form/Messages.h"
#include "core/production/JobPlanning.h"
#include "core/production/ReportCsv.h"
#include "core/production/ResultPanel.h"
#include "core/production/UnitReasons.h"
#include "core/profile/ConfigFile.h"
#include "store/SociProductionStore.h"
#include "store/StoreLocation.h"

namespace lorvane {

namespace {

// The window's own texts, from the message table; %1, %2, ... are QString::arg's.
constexpr MessageId kCaption = MessageId::ProductionCaption;
constexpr MessageId kJobLabel = MessageId::ProductionJobLabel;
constexpr MessageId kClosedJobFormat = MessageId::ProductionClosedJob;
constexpr MessageId kStoreFormat = MessageId::ProductionStore;
constexpr MessageId kNoStoreFormat = MessageId::ProductionNoStore;
constexpr MessageId kNewJobTitle = MessageId::ProductionNewJobTitle;
constexpr MessageId kNewJobName = MessageId::ProductionNewJobName;
constexpr MessageId kProfileFile = MessageId::ProductionProfileFile;
constexpr MessageId kBrowse = MessageId::ProductionBrowse;
constexpr MessageId kSerialPrefix = MessageId::ProductionSerialPrefix;
constexpr MessageId kSerialFirst = MessageId::ProductionSerialFirst;
constexpr MessageId kSerialWidth = MessageId::ProductionSerialWidth;
constexpr MessageId kSerialLast = MessageId::ProductionSerialLast;
constexpr MessageId kSerialLastHint = MessageId::ProductionSerialLastHint;
constexpr MessageId kCreateJob = MessageId::ProductionCreateJob;
constexpr MessageId kStationLabel = MessageId::ProductionStationLabel;
constexpr MessageId kIncludePresent = MessageId::ProductionIncludePresent;
constexpr MessageId kStart = MessageId::ProductionStart;
constexpr MessageId kStop = MessageId::ProductionStop;
constexpr MessageId kCountsFormat = MessageId::ProductionCounts;
constexpr MessageId kNextSerialFormat = MessageId::ProductionNextSerial;
constexpr MessageId kPlanUsedUp = MessageId::ProductionPlanUsedUp;
constexpr MessageId kExport = MessageId::ProductionExport;
constexpr MessageId kColumnTitles[] = {
    MessageId::ProductionTimeColumn, MessageId::ProductionSerialColumn,
    MessageId::ProductionPortColumn, MessageId::ProductionChipColumn,
    MessageId::ProductionResultColumn};
const char* const kCsvFilter = "CSV (*.csv)";
constexpr MessageId kProfileFilter = MessageId::ProductionProfileFilter;

// Status line messages.
constexpr MessageId kChooseJob = MessageId::ProductionChooseJob;
constexpr MessageId kJobIsClosed = MessageId::ProductionJobIsClosed;
constexpr MessageId kNameTheStation = MessageId::ProductionNameTheStation;
constexpr MessageId kNameTheJob = MessageId::ProductionNameTheJob;
constexpr MessageId kBadSerialNumbers = MessageId::ProductionBadSerialNumbers;
constexpr MessageId kCannotReadProfileFormat = MessageId::ProductionCannotReadProfile;
constexpr MessageId kJobNotCreatedFormat = MessageId::ProductionJobNotCreated;
constexpr MessageId kJobCreatedFormat = MessageId::ProductionJobCreated;
constexpr MessageId kStartedFormat = MessageId::ProductionStarted;
constexpr MessageId kSpoiledAtStartFormat = MessageId::ProductionSpoiledAtStart;
constexpr MessageId kStopping = MessageId::ProductionStopping;
constexpr MessageId kStopped = MessageId::ProductionStopped;
constexpr MessageId kStoppedBecauseFormat = MessageId::ProductionStoppedBecause;
constexpr MessageId kExportedFormat = MessageId::ProductionExported;
constexpr MessageId kExportFailedFormat = MessageId::ProductionExportFailed;

// The result panel: its colours (background, text) and its letters, large enough to read from
// two metres.
const char* const kPassStyle = "background:#1e9e4a; color:white;";
const char* const kFailStyle = "background:#c62828; color:white;";
const char* const kWaitingStyle = "background:#9e9e9e; color:white;";
constexpr int kResultPointSize = 40;
constexpr int kResultHeight = 110;
constexpr int kDetailPointSize = 16;
constexpr int kDetailLines = 4;
constexpr int kDefaultSerialWidth = 4;
constexpr Qt::Key kStartKey = Qt::Key_F5;
constexpr Qt::Key kStopKey = Qt::Key_F6;

enum UnitColumn { kTimeColumn, kSerialColumn, kPortColumn, kChipColumn, kOutcomeColumn };

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString Text(MessageId id) {
    return MessageString(id);
}

QString Latin1(const std::string& latin1) {
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

// The unit's end (or start, while it runs) in local time.
QString UnitTime(const UnitRecord& unit) {
    const std::string& at = unit.endedAt.empty() ? unit.startedAt : unit.endedAt;
    return QDateTime::fromString(Utf8(at), Qt::ISODateWithMs).toLocalTime().toString("HH:mm:ss");
}

QString OutcomeText(const UnitRecord& unit) {
    QString text = QString::fromLatin1(NameOf(unit.outcome));
    if (!unit.reason.empty())
        text += QStringLiteral(" ") + Utf8(UnitReasonText(unit.reason));
    return text;
}

std::optional<std::uint64_t> SerialNumberIn(const QLineEdit& edit) {
    bool ok = false;
    const std::uint64_t number = edit.text().toULongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

}  // namespace

ProductionWindow::ProductionWindow(const StationPlatform& platform, const std::string& store,
                                   std::function<void(bool)> stationRunning)
    : QWidget(nullptr, Qt::Window),
      platform_(platform),
      stationRunning_(std::move(stationRunning)),
      jobs_(new QComboBox),
      newJob_(new QGroupBox(Text(kNewJobTitle))),
      operator_(new QLabel),
      newName_(new QLineEdit),
      profileFile_(new QLineEdit),
      browseProfile_(new QPushButton(Text(kBrowse))),
      serialPrefix_(new QLineEdit),
      serialFirst_(new QLineEdit(QStringLiteral("0"))),
      serialWidth_(new QSpinBox),
      serialLast_(new QLineEdit),
      createJob_(new QPushButton(Text(kCreateJob))),
      storeLabel_(new QLabel),
      stationName_(new QLineEdit(QSysInfo::machineHostName())),
      includePresent_(new QCheckBox(Text(kIncludePresent))),
      start_(new QPushButton(Text(kStart))),
      stop_(new QPushButton(Text(kStop))),
      result_(new QLabel),
      detail_(new QLabel),
      sound_(new QCheckBox(Text(MessageId::ProductionSound))),
      counts_(new QLabel),
      nextSerial_(new QLabel),
      units_(new QTableWidget(0, static_cast<int>(std::size(kColumnTitles)))),
      export_(new QPushButton(Text(kExport))),
      status_(new QLabel) {
    setWindowTitle(WindowCaption(Text(kCaption), platform_.backend));
    setWindowIcon(QIcon(QStringLiteral(":/icons/production.png")));
    BuildLayout();
    connect(jobs_, &QComboBox::currentIndexChanged, this, [this] { OnJobSelected(); });
    connect(browseProfile_, &QPushButton::clicked, this, [this] { OnBrowseProfile(); });
    connect(createJob_, &QPushButton::clicked, this, [this] { OnCreateJob(); });
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    // Keys a foot switch or a programmable keypad can send; the buttons' texts name them.
    start_->setShortcut(QKeySequence(kStartKey));
    stop_->setShortcut(QKeySequence(kStopKey));
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    connect(export_, &QPushButton::clicked, this, [this] { OnExport(); });
    OpenStore(store);
    SetRunningControls(false);
    ShowPanel(IdlePanel());
}

ProductionWindow::~ProductionWindow() {
    // The worker's destructor lets the unit in hand end, then stops the thread.
    worker_.reset();
}

void ProductionWindow::BuildLayout() {
    const QRegularExpression digits(QStringLiteral("[0-9]{0,20}"));
    serialFirst_->setValidator(new QRegularExpressionValidator(digits, serialFirst_));
    serialLast_->setValidator(new QRegularExpressionValidator(digits, serialLast_));
    serialLast_->setPlaceholderText(Text(kSerialLastHint));
    serialWidth_->setRange(1, static_cast<int>(kMaxSerialWidth));
    serialWidth_->setValue(kDefaultSerialWidth);

    auto* jobRow = new QHBoxLayout;
    jobRow->addWidget(new QLabel(Text(kJobLabel)));
    jobRow->addWidget(jobs_, 1);
    jobRow->addWidget(storeLabel_, 2);

    auto* newJobForm = new QFormLayout(newJob_);
    newJobForm->addRow(Text(kNewJobName), newName_);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(profileFile_, 1);
    fileRow->addWidget(browseProfile_);
    newJobForm->addRow(Text(kProfileFile), fileRow);
    auto* serialRow = new QHBoxLayout;
    serialRow->addWidget(new QLabel(Text(kSerialPrefix)));
    serialRow->addWidget(serialPrefix_);
    serialRow->addWidget(new QLabel(Text(kSerialFirst)));
    serialRow->addWidget(serialFirst_);
    serialRow->addWidget(new QLabel(Text(kSerialWidth)));
    serialRow->addWidget(serialWidth_);
    serialRow->addWidget(new QLabel(Text(kSerialLast)));
    serialRow->addWidget(serialLast_);
    newJobForm->addRow(serialRow);
    newJobForm->addRow(createJob_);

    auto* stationRow = new QHBoxLayout;
    stationRow->addWidget(new QLabel(Text(kStationLabel)));
    stationRow->addWidget(stationName_, 1);
    stationRow->addWidget(operator_);
    stationRow->addWidget(includePresent_);
    stationRow->addWidget(sound_);
    stationRow->addWidget(start_);
    stationRow->addWidget(stop_);

    QFont resultFont = result_->font();
    resultFont.setPointSize(kResultPointSize);
    resultFont.setBold(true);
    result_->setFont(resultFont);
    result_->setAlignment(Qt::AlignCenter);
    result_->setWordWrap(true);
    result_->setFixedHeight(kResultHeight);
    // Room for a reason, a spoiled serial and the next step, whatever their length: the panel
    // never changes its size, so nothing below it moves while the operator reads it.
    QFont detailFont = detail_->font();
    detailFont.setPointSize(kDetailPointSize);
    detailFont.setBold(true);
    detail_->setFont(detailFont);
    detail_->setAlignment(Qt::AlignCenter);
    detail_->setWordWrap(true);
    detail_->setFixedHeight(QFontMetrics(detailFont).lineSpacing() * kDetailLines);
    sound_->setChecked(true);

    QFont countsFont = counts_->font();
    countsFont.setPointSize(countsFont.pointSize() * 3 / 2);
    counts_->setFont(countsFont);
    nextSerial_->setFont(countsFont);

    QStringList titles;
    for (const MessageId title : kColumnTitles)
        titles << Text(title);
    units_->setHorizontalHeaderLabels(titles);
    units_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    units_->horizontalHeader()->setStretchLastSection(true);
    units_->verticalHeader()->hide();
    units_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    units_->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(status_, 1);
    bottomRow->addWidget(export_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(jobRow);
    layout->addWidget(newJob_);
    layout->addLayout(stationRow);
    layout->addWidget(result_);
    layout->addWidget(detail_);
    layout->addWidget(counts_);
    layout->addWidget(nextSerial_);
    layout->addWidget(units_, 1);
    layout->addLayout(bottomRow);
    resize(760, 720);

    // Tab goes through the window top to bottom, as a technician at the keyboard fills it in.
    QWidget* const order[] = {jobs_,         newName_,     profileFile_,    browseProfile_,
                              serialPrefix_, serialFirst_, serialWidth_,    serialLast_,
                              createJob_,    stationName_, includePresent_, start_,
                              stop_,         units_,       export_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void ProductionWindow::OpenStore(const std::string& store) {
    std::string error;
    storeAddress_ = store::ResolveStoreAddress(store, true, error);
    StoreStatus opened;
    if (storeAddress_)
        store_ = store::SociProductionStore::Open(*storeAddress_,
                                                  store::StoreOpening::CreateWhenMissing, opened);
    if (!store_) {
        storeLabel_->setText(
            Text(kNoStoreFormat).arg(Utf8(storeAddress_ ? opened.message : error)));
        return;
    }
    // The jobs are listed when the window is shown (showEvent), which every use of it does.
    storeLabel_->setText(Text(kStoreFormat).arg(Utf8(store_->Address())));
}

void ProductionWindow::ReloadJobs(const QString& select) {
    const StoreResult<std::vector<Job>> jobs = store_->ListJobs();
    if (!jobs.Ok())
        return SetStatus(Utf8(jobs.status.message));
    const QSignalBlocker quiet(jobs_);
    jobs_->clear();
    for (const Job& job : jobs.value) {
        const QString name = Utf8(job.plan.name);
        jobs_->addItem(job.Closed() ? Text(kClosedJobFormat).arg(name) : name, name);
    }
    // The job asked for, else the newest.
    const int asked = jobs_->findData(select);
    jobs_->setCurrentIndex(asked >= 0 ? asked : jobs_->count() - 1);
    OnJobSelected();
}

std::optional<JobView> ProductionWindow::SelectedJobView() {
    if (!store_ || jobs_->currentIndex() < 0)
        return std::nullopt;
    const StoreResult<JobView> view =
        LoadJobView(*store_, jobs_->currentData().toString().toStdString());
    if (!view.Ok()) {
        SetStatus(Utf8(view.status.message));
        return std::nullopt;
    }
    return view.value;
}

void ProductionWindow::UseAtStart(const ProductionStartup& startup) {
    if (!startup.station.empty())
        stationName_->setText(Utf8(startup.station));
    if (!startup.operatorName.empty())
        operator_->setText(
            Utf8(MessageText(MessageId::ProductionOperator, {startup.operatorName})));
    if (!startup.OperatorMode())
        return;
    const int index = jobs_->findData(Utf8(startup.job));
    if (index < 0)
        return SetStatus(Utf8(MessageText(MessageId::ProductionNoSuchJob, {startup.job})));
    jobs_->setCurrentIndex(index);
    newJob_->hide();
    showFullScreen();
    start_->setFocus();
}

void ProductionWindow::OnJobSelected() {
    if (const std::optional<JobView> view = SelectedJobView())
        ShowJob(*view);
    SetRunningControls(false);
}

void ProductionWindow::OnBrowseProfile() {
    const QString file = QFileDialog::getOpenFileName(this, Text(kProfileFile),
                                                      profileFile_->text(), Text(kProfileFilter));
    if (!file.isEmpty())
        profileFile_->setText(file);
}

void ProductionWindow::OnCreateJob() {
    if (!store_)
        return;
    const QString name = newName_->text().trimmed();
    if (name.isEmpty())
        return SetStatus(Text(kNameTheJob));
    const std::optional<std::uint64_t> first = SerialNumberIn(*serialFirst_);
    const std::optional<std::uint64_t> last = SerialNumberIn(*serialLast_);
    if (!first || (!last && !serialLast_->text().isEmpty()))
        return SetStatus(Text(kBadSerialNumbers));
    // Read as the command line reads it: a regular file only, at most a .cfg file's size.
    FileReadResult file = platform_.backend.Host().Files().ReadFile(
        QFile::encodeName(profileFile_->text()).toStdString(), kConfigFileLimit);
    if (!file.Read())
        return SetStatus(Text(kCannotReadProfileFormat).arg(profileFile_->text()));

    JobRequest request;
    request.name = name.toStdString();
    request.profile = std::move(file.bytes);
    request.serialPrefix = serialPrefix_->text().toStdString();
    request.serialFirst = *first;
    request.serialWidth = static_cast<std::uint32_t>(serialWidth_->value());
    request.serialLast = last;
    const JobPlanResult planned = PlanJob(request);
    if (planned.problem != JobPlanProblem::None)
        return SetStatus(Text(kJobNotCreatedFormat).arg(Utf8(planned.message)));
    UtcClock clock;
    const StoreStatus created = store_->CreateJob(
        planned.plan, EventOrigin{{}, QSysInfo::machineHostName().toStdString(), {}, clock.Now()});
    if (!created.Ok())
        return SetStatus(Text(kJobNotCreatedFormat).arg(Utf8(created.message)));
    ReloadJobs(name);
    SetStatus(Text(kJobCreatedFormat).arg(name));
}

void ProductionWindow::OnStart() {
    const std::optional<JobView> view = SelectedJobView();
    if (!view)
        return SetStatus(Text(kChooseJob));
    if (view->job.Closed())
        return SetStatus(Text(kJobIsClosed));
    const QString station = stationName_->text().trimmed();
    if (station.isEmpty())
        return SetStatus(Text(kNameTheStation));
    StationRequest request{*storeAddress_,
                           view->job.plan.name,
                           station.toStdString(),
                           QSysInfo::machineHostName().toStdString(),
                           QCoreApplication::applicationPid(),
                           {},
                           includePresent_->isChecked()};
    StationEvents events{
        [this](const StationStart& start) { OnStarted(start); },
        [this] { emit stationWaiting(); },
        [this](const UnitRecord& unit) { ShowProgramming(unit); },
        [this](const UnitRecord& unit, const JobView& after) { OnUnitLogged(unit, after); },
        [this](const std::string& reason) { OnStopped(reason); },
    };
    worker_ =
        std::make_unique<StationWorker>(platform_, std::move(request), std::move(events), *this);
    SetRunningControls(true);
    stationRunning_(true);
    worker_->Start();
}

void ProductionWindow::OnStop() {
    if (!worker_)
        return;
    stop_->setEnabled(false);
    SetStatus(Text(kStopping));
    worker_->RequestStop();
}

void ProductionWindow::OnStarted(const StationStart& start) {
    QString text = Text(kStartedFormat).arg(start.present.size());
    if (!start.spoiled.serials.empty())
        text += Text(kSpoiledAtStartFormat).arg(start.spoiled.serials.size());
    SetStatus(text);
    ShowWaiting();
}

void ProductionWindow::OnUnitLogged(const UnitRecord& unit, const JobView& view) {
    ShowUnit(unit);
    ShowJob(view);
}

void ProductionWindow::OnStopped(const std::string& reason) {
    worker_->Wait();
    worker_.reset();
    SetRunningControls(false);
    SetStatus(reason.empty() ? Text(kStopped) : Text(kStoppedBecauseFormat).arg(Utf8(reason)));
    stationRunning_(false);
    if (closeWhenStopped_) {
        closeWhenStopped_ = false;
        close();
    }
}

void ProductionWindow::ShowJob(const JobView& view) {
    const JobCounts& counts = view.counts;
    counts_->setText(Text(kCountsFormat)
                         .arg(counts.passed)
                         .arg(counts.failed)
                         .arg(counts.spoiledSerials)
                         .arg(counts.left));
    nextSerial_->setText(view.job.PlanUsedUp() ? Text(kPlanUsedUp)
                                               : Text(kNextSerialFormat)
                                                     .arg(Latin1(SerialText(view.job.plan.serials,
                                                                            view.job.nextNumber))));
    units_->setRowCount(static_cast<int>(view.lastUnits.size()));
    for (int row = 0; row < units_->rowCount(); ++row) {
        const UnitRecord& unit = view.lastUnits[static_cast<std::size_t>(row)];
        const QString cells[] = {UnitTime(unit), Latin1(unit.serial), Utf8(unit.port),
                                 Latin1(unit.chipName), OutcomeText(unit)};
        for (int column = 0; column < units_->columnCount(); ++column)
            units_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

void ProductionWindow::ShowWaiting() {
    ShowPanel(WaitingPanel());
}

void ProductionWindow::ShowPanel(const lorvane::ResultPanel& panel) {
    result_->setText(Utf8(panel.headline));
    detail_->setText(Utf8(panel.detail));
    const char* style = kWaitingStyle;
    if (panel.state == PanelState::Pass)
        style = kPassStyle;
    else if (panel.state == PanelState::Fail)
        style = kFailStyle;
    result_->setStyleSheet(QString::fromLatin1(style));
    detail_->setStyleSheet(QString::fromLatin1(style));
    // One beep for a PASS, three for a FAIL, so that the operator hears which without looking.
    if (sound_->isChecked() &&
        (panel.state == PanelState::Pass || panel.state == PanelState::Fail)) {
        for (int beep = 0; beep < (panel.state == PanelState::Pass ? 1 : 3); ++beep)
            QApplication::beep();
    }
}

void ProductionWindow::ShowProgramming(const UnitRecord& unit) {
    ShowPanel(ProgrammingPanel(unit));
}

void ProductionWindow::ShowUnit(const UnitRecord& unit) {
    ShowPanel(UnitPanel(unit));
}

void ProductionWindow::SetRunningControls(bool running) {
    const bool storeOpen = store_ != nullptr;
    jobs_->setEnabled(storeOpen && !running);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             newName_, profileFile_, browseProfile_, serialPrefix_, serialFirst_, serialWidth_,
             serialLast_, createJob_, stationName_, includePresent_})
        widget->setEnabled(storeOpen && !running);
    start_->setEnabled(storeOpen && !running && jobs_->currentIndex() >= 0);
    stop_->setEnabled(running);
    export_->setEnabled(storeOpen && jobs_->currentIndex() >= 0);
}

void ProductionWindow::SetStatus(const QString& text) {
    status_->setText(text);
}

void ProductionWindow::OnExport() {
    const QString file =
        QFileDialog::getSaveFileName(this, Text(kExport), QString(), Text(kCsvFilter));
    if (!file.isEmpty())
        ExportReport(file);
}

bool ProductionWindow::ExportReport(const QString& file) {
    const std::optional<JobView> view = SelectedJobView();
    if (!view)
        return false;
    const StoreResult<std::vector<UnitRecord>> units = store_->ListUnits(view->job.id, 0);
    if (!units.Ok()) {
        SetStatus(Text(kExportFailedFormat).arg(Utf8(units.status.message)));
        return false;
    }
    const std::string csv = ReportCsv(view->job, units.value);
    // Written whole or not at all.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(csv.data(), static_cast<qint64>(csv.size())) != static_cast<qint64>(csv.size()) ||
        !out.commit()) {
        SetStatus(Text(kExportFailedFormat).arg(out.errorString()));
        return false;
    }
    SetStatus(Text(kExportedFormat).arg(file));
    return true;
}

void ProductionWindow::showEvent(QShowEvent* event) {
    if (store_ && !worker_) {
        ReloadJobs(jobs_->currentData().toString());
        // Without a job the first thing to do is to name one; with one, to start.
        if (jobs_->count() == 0)
            newName_->setFocus();
        else
            start_->setFocus();
    }
    QWidget::showEvent(event);
}

void ProductionWindow::closeEvent(QCloseEvent* event) {
    if (!worker_)
        return QWidget::closeEvent(event);
    // The unit in hand ends first; OnStopped closes the window.
    closeWhenStopped_ = true;
    OnStop();
    event->ignore();
}

}  // namespace lorvane
