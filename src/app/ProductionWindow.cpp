// SPDX-License-Identifier: Apache-2.0
// The Production window's layout, its widgets as the presenter's view, and the station's worker.
#include "app/ProductionWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMetaObject>
#include <QRegularExpressionValidator>
#include <QSysInfo>
#include <QVBoxLayout>
#include <iterator>

#include "app/QtText.h"
#include "app/WindowCaption.h"
#include "core/form/Messages.h"
#include "core/production/SerialPlan.h"
#include "store/SociProductionStore.h"
#include "store/StoreLocation.h"

namespace lorvane {

namespace {

// The order here is the order of the cells ShowUnits builds. The constructor takes the table's
// column count from this array, and ShowUnits indexes its cells up to that count, so a title added
// here needs a cell added there, or the row loop reads past the end of the cells.
constexpr MessageId kColumnTitles[] = {
    MessageId::ProductionTimeColumn, MessageId::ProductionSerialColumn,
    MessageId::ProductionPortColumn, MessageId::ProductionChipColumn,
    MessageId::ProductionResultColumn};
const char* const kCsvFilter = "CSV (*.csv)";

// The result panel's and the tiles' colours (background, text) by state.
struct PanelStyle {
    PanelState state;
    const char* style;
};
// One entry per state, looked up by StyleOf. Idle and Waiting share the grey on purpose of the
// lookup: each state needs its own entry, because a state without one gets no colours at all.
constexpr PanelStyle kPanelStyles[] = {
    {PanelState::Idle, "background:#9e9e9e; color:white;"},
    {PanelState::Waiting, "background:#9e9e9e; color:white;"},
    {PanelState::Programming, "background:#1565c0; color:white;"},
    {PanelState::Pass, "background:#1e9e4a; color:white;"},
    {PanelState::Fail, "background:#c62828; color:white;"},
    {PanelState::StoreUnreachable, "background:#ef6c00; color:white;"},
};
// Letters large enough to read from two metres.
constexpr int kResultPointSize = 40;
constexpr int kResultHeight = 110;
constexpr int kDetailPointSize = 16;
constexpr int kDetailLines = 4;
constexpr int kTilePointSize = 10;
// ShowTiles fills the grid row by row with this many tiles in each row.
constexpr int kTileColumns = 4;
constexpr int kTileLines = 4;
// Has to lie between 1 and kMaxSerialWidth, the range BuildLayout gives the spin box; a value
// outside it would be clamped.
constexpr int kDefaultSerialWidth = 4;
constexpr Qt::Key kStartKey = Qt::Key_F5;
constexpr Qt::Key kStopKey = Qt::Key_F6;

QString Text(MessageId id) {
    return MessageString(id);
}

// Searches the table linearly. The empty string for a state not in it clears a label's style sheet
// when set, so the label falls back to the plain look instead of keeping the previous state's
// colour.
QString StyleOf(PanelState state) {
    for (const PanelStyle& entry : kPanelStyles) {
        if (entry.state == state)
            return QString::fromLatin1(entry.style);
    }
    return {};
}

// A stored time (UTC) in local time.
QString LocalClockTime(const std::string& at) {
    // The stored text has to end in Z or an offset: without one Qt reads it as local time and the
    // conversion changes nothing. At UTC+1, a time of 23:30:00.000Z shows as 00:30:00; the date is
    // dropped, so the change of day is not visible. Text that does not parse gives an invalid time
    // and so an empty cell.
    return QDateTime::fromString(Utf8(at), Qt::ISODateWithMs).toLocalTime().toString("HH:mm:ss");
}

}  // namespace

// The order in the body matters. BuildLayout sets up the widgets, OpenStore then has a label to
// write its error to, the presenter takes the store that was opened, and the signals are connected
// last because their handlers use presenter_ without a check. In the initialiser list tileGrid_ is
// built on tiles_, so tiles_ has to be declared before it in the class.
ProductionWindow::ProductionWindow(const StationPlatform& platform, const std::string& store,
                                   std::function<void(bool)> stationRunning)
    : QWidget(nullptr, Qt::Window),
      platform_(platform),
      stationRunning_(std::move(stationRunning)),
      jobs_(new QComboBox),
      newJob_(new QGroupBox(Text(MessageId::ProductionNewJobTitle))),
      newName_(new QLineEdit),
      profileFile_(new QLineEdit),
      browseProfile_(new QPushButton(Text(MessageId::ProductionBrowse))),
      serialPrefix_(new QLineEdit),
      serialFirst_(new QLineEdit(QStringLiteral("0"))),
      serialWidth_(new QSpinBox),
      serialLast_(new QLineEdit),
      createJob_(new QPushButton(Text(MessageId::ProductionCreateJob))),
      storeLabel_(new QLabel),
      stationName_(new QLineEdit),
      operatorName_(new QLineEdit),
      includePresent_(new QCheckBox(Text(MessageId::ProductionIncludePresent))),
      verifyOnly_(new QCheckBox(Text(MessageId::ProductionVerifyOnly))),
      start_(new QPushButton(Text(MessageId::ProductionStart))),
      stop_(new QPushButton(Text(MessageId::ProductionStop))),
      result_(new QLabel),
      detail_(new QLabel),
      tiles_(new QWidget),
      tileGrid_(new QGridLayout(tiles_)),
      sound_(new QCheckBox(Text(MessageId::ProductionSound))),
      counts_(new QLabel),
      nextSerial_(new QLabel),
      units_(new QTableWidget(0, static_cast<int>(std::size(kColumnTitles)))),
      export_(new QPushButton(Text(MessageId::ProductionExport))),
      status_(new QLabel) {
    setWindowTitle(WindowCaption(Text(MessageId::ProductionCaption), platform_.backend));
    setWindowIcon(QIcon(QStringLiteral(":/icons/production.png")));
    BuildLayout();
    OpenStore(store);
    // OpenStore reports a failure only through the label, so the reason is read back from there.
    // The presenter is then created with a null store and this text, and the window still opens.
    std::string storeProblem;
    if (!store_)
        storeProblem = storeLabel_->text().toStdString();
    // The presenter gets a reference to this window as its view and a plain pointer to the store.
    // It owns neither, so store_ has to stay alive as long as the presenter uses it.
    presenter_ = std::make_unique<ProductionPresenter>(
        ProductionPresenterServices{*this, platform_.backend.Host().Files(), clock_,
                                    QSysInfo::machineHostName().toStdString()},
        store_.get(), storeProblem);
    // Qt sends -1 when the combo box has no current item; cast to size_t that would become a huge
    // job index. The index passed on is the position in the list last given to ShowJobs.
    connect(jobs_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            presenter_->OnJobSelected(static_cast<std::size_t>(index));
    });
    connect(browseProfile_, &QPushButton::clicked, this, [this] { OnBrowseProfile(); });
    connect(createJob_, &QPushButton::clicked, this, [this] { presenter_->OnCreateJob(); });
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    // Keys a foot switch or a programmable keypad can send; the buttons' texts name them.
    start_->setShortcut(QKeySequence(kStartKey));
    // Set after the buttons have their texts: Qt's setText replaces a button's shortcut, so a
    // later change of text would have to set the key again.
    stop_->setShortcut(QKeySequence(kStopKey));
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    connect(export_, &QPushButton::clicked, this, [this] { OnExport(); });
}

// The worker goes first, while the presenter and the widgets its events use still exist. Events it
// has queued but that were not delivered are discarded by QObject's destructor, so none of them
// runs on a window that is half destroyed.
ProductionWindow::~ProductionWindow() {
    // The worker's destructor lets the units in hand end, then stops the thread.
    worker_.reset();
}

// Runs before the store and the presenter exist and before any signal is connected, so it may only
// touch widgets. The values it sets therefore reach no handler. Widgets created without a parent
// get one when their layout is installed on the window or the group box.
void ProductionWindow::BuildLayout() {
    // Limits the characters and the length, not the value: an empty field passes, and twenty
    // digits can still exceed a 64-bit number, as twenty nines do.
    const QRegularExpression digits(QStringLiteral("[0-9]{0,20}"));
    serialFirst_->setValidator(new QRegularExpressionValidator(digits, serialFirst_));
    serialLast_->setValidator(new QRegularExpressionValidator(digits, serialLast_));
    serialLast_->setPlaceholderText(Text(MessageId::ProductionSerialLastHint));
    // The range comes before the value, because setValue clamps to the range in force at that
    // moment.
    serialWidth_->setRange(1, static_cast<int>(kMaxSerialWidth));
    serialWidth_->setValue(kDefaultSerialWidth);
    stationName_->setPlaceholderText(Text(MessageId::ProductionStationHint));

    auto* jobRow = new QHBoxLayout;
    jobRow->addWidget(new QLabel(Text(MessageId::ProductionJobLabel)));
    jobRow->addWidget(jobs_, 1);
    jobRow->addWidget(storeLabel_, 2);

    auto* newJobForm = new QFormLayout(newJob_);
    newJobForm->addRow(Text(MessageId::ProductionNewJobName), newName_);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(profileFile_, 1);
    fileRow->addWidget(browseProfile_);
    newJobForm->addRow(Text(MessageId::ProductionProfileFile), fileRow);
    auto* serialRow = new QHBoxLayout;
    serialRow->addWidget(new QLabel(Text(MessageId::ProductionSerialPrefix)));
    serialRow->addWidget(serialPrefix_);
    serialRow->addWidget(new QLabel(Text(MessageId::ProductionSerialFirst)));
    serialRow->addWidget(serialFirst_);
    serialRow->addWidget(new QLabel(Text(MessageId::ProductionSerialWidth)));
    serialRow->addWidget(serialWidth_);
    serialRow->addWidget(new QLabel(Text(MessageId::ProductionSerialLast)));
    serialRow->addWidget(serialLast_);
    newJobForm->addRow(serialRow);
    newJobForm->addRow(createJob_);

    auto* stationRow = new QHBoxLayout;
    stationRow->addWidget(new QLabel(Text(MessageId::ProductionStationLabel)));
    stationRow->addWidget(stationName_, 1);
    stationRow->addWidget(new QLabel(Text(MessageId::ProductionOperator)));
    stationRow->addWidget(operatorName_, 1);
    stationRow->addWidget(includePresent_);
    stationRow->addWidget(verifyOnly_);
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
    // Measured from detailFont after its size was set, so the height follows the font in use: with
    // a line spacing of 25 pixels the label is 100 pixels high. Text that wraps to more than
    // kDetailLines lines is cut off.
    detail_->setFixedHeight(QFontMetrics(detailFont).lineSpacing() * kDetailLines);
    sound_->setChecked(true);

    QFont countsFont = counts_->font();
    // Multiplying before dividing keeps the half in integer arithmetic: 9 points give 27 / 2 = 13,
    // while 9 * (3 / 2) would stay 9.
    countsFont.setPointSize(countsFont.pointSize() * 3 / 2);
    counts_->setFont(countsFont);
    nextSerial_->setFont(countsFont);

    QStringList titles;
    for (const MessageId title : kColumnTitles)
        titles << Text(title);
    units_->setHorizontalHeaderLabels(titles);
    // Columns follow the width of their contents, and the last one, the result, takes whatever
    // width is left.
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
    layout->addWidget(tiles_);
    layout->addWidget(counts_);
    layout->addWidget(nextSerial_);
    // The only row with a stretch factor, so extra height goes to the unit table and the panel
    // above keeps its place.
    layout->addWidget(units_, 1);
    layout->addLayout(bottomRow);
    resize(760, 720);

    // Tab goes through the window top to bottom, as a technician at the keyboard fills it in.
    QWidget* const order[] = {
        jobs_,        newName_,    profileFile_, browseProfile_, serialPrefix_, serialFirst_,
        serialWidth_, serialLast_, createJob_,   stationName_,   operatorName_, includePresent_,
        verifyOnly_,  start_,      stop_,        units_,         export_};
    // Each call puts one widget directly after the one before it, so the pairs have to be linked
    // from front to back. This also has to follow the layout above: setTabOrder needs both widgets
    // in the same window, and before that they have no parent.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Resolves the address, then opens the store there, creating it when it is missing. If either step
// fails, store_ stays null and the label gets that step's message: the resolver's when there is no
// address, the opening's otherwise. The address is kept because OnStart passes it to the worker.
void ProductionWindow::OpenStore(const std::string& store) {
    std::string error;
    storeAddress_ = store::ResolveStoreAddress(store, true, error);
    StoreStatus opened;
    if (storeAddress_)
        store_ = store::SociProductionStore::Open(*storeAddress_,
                                                  store::StoreOpening::CreateWhenMissing, opened);
    if (!store_)
        storeLabel_->setText(Utf8(storeAddress_ ? opened.message : error));
}

// Gives the presenter the text as typed, in UTF-8 and without trimming or checking it. The width
// is the exception: it comes from a spin box, so it is a number in range, written in decimal.
std::string ProductionWindow::FieldText(ProductionField field) const {
    switch (field) {
        case ProductionField::NewJobName:
            return newName_->text().toStdString();
        case ProductionField::ProfileFile:
            return profileFile_->text().toStdString();
        case ProductionField::SerialPrefix:
            return serialPrefix_->text().toStdString();
        case ProductionField::SerialFirst:
            return serialFirst_->text().toStdString();
        case ProductionField::SerialWidth:
            return std::to_string(serialWidth_->value());
        case ProductionField::SerialLast:
            return serialLast_->text().toStdString();
        case ProductionField::StationName:
            return stationName_->text().toStdString();
        case ProductionField::OperatorName:
            return operatorName_->text().toStdString();
    }
    return {};
}

void ProductionWindow::SetFieldText(ProductionField field, const std::string& text) {
    switch (field) {
        case ProductionField::SerialWidth:
            // Text that is not a number becomes 0 in toInt, and the spin box raises that to its
            // minimum, 1.
            serialWidth_->setValue(Utf8(text).toInt());
            return;
        case ProductionField::NewJobName:
            return newName_->setText(Utf8(text));
        case ProductionField::ProfileFile:
            return profileFile_->setText(Utf8(text));
        case ProductionField::SerialPrefix:
            return serialPrefix_->setText(Utf8(text));
        case ProductionField::SerialFirst:
            return serialFirst_->setText(Utf8(text));
        case ProductionField::SerialLast:
            return serialLast_->setText(Utf8(text));
        case ProductionField::StationName:
            return stationName_->setText(Utf8(text));
        case ProductionField::OperatorName:
            return operatorName_->setText(Utf8(text));
    }
}

bool ProductionWindow::Checked(ProductionCheck check) const {
    switch (check) {
        case ProductionCheck::IncludePresent:
            return includePresent_->isChecked();
        case ProductionCheck::VerifyOnly:
            return verifyOnly_->isChecked();
        case ProductionCheck::Sound:
            return sound_->isChecked();
    }
    return false;
}

// SetEnabled uses the result without a check, so a value added to ProductionControl needs a case
// here; the null at the end would crash it.
QWidget* ProductionWindow::Control(ProductionControl control) const {
    switch (control) {
        case ProductionControl::Jobs:
            return jobs_;
        case ProductionControl::NewJobName:
            return newName_;
        case ProductionControl::ProfileFile:
            return profileFile_;
        case ProductionControl::BrowseProfile:
            return browseProfile_;
        case ProductionControl::SerialPrefix:
            return serialPrefix_;
        case ProductionControl::SerialFirst:
            return serialFirst_;
        case ProductionControl::SerialWidth:
            return serialWidth_;
        case ProductionControl::SerialLast:
            return serialLast_;
        case ProductionControl::CreateJob:
            return createJob_;
        case ProductionControl::StationName:
            return stationName_;
        case ProductionControl::OperatorName:
            return operatorName_;
        case ProductionControl::IncludePresent:
            return includePresent_;
        case ProductionControl::VerifyOnly:
            return verifyOnly_;
        case ProductionControl::Start:
            return start_;
        case ProductionControl::Stop:
            return stop_;
        case ProductionControl::Export:
            return export_;
    }
    return nullptr;
}

void ProductionWindow::SetEnabled(ProductionControl control, bool enabled) {
    Control(control)->setEnabled(enabled);
}

// Replaces the whole list. An item's position equals its position in `jobs`, which is what
// OnJobSelected later receives, so the items must not be sorted or filtered here.
void ProductionWindow::ShowJobs(const std::vector<JobChoice>& jobs,
                                std::optional<std::size_t> selected) {
    // Clearing, adding and selecting would each emit currentIndexChanged, and the presenter would
    // be told of job selections the user did not make, from a list still being filled.
    const QSignalBlocker quiet(jobs_);
    jobs_->clear();
    for (const JobChoice& job : jobs)
        jobs_->addItem(Utf8(job.shown), Utf8(job.name));
    // Needed even without a selection: Qt makes the first item added to an empty combo box
    // current, and -1 undoes that.
    jobs_->setCurrentIndex(selected ? static_cast<int>(*selected) : -1);
}

void ProductionWindow::ShowStore(const std::string& text) {
    storeLabel_->setText(Utf8(text));
}

// Both labels get the same style, so that headline and detail look like one panel in the colour of
// its state.
void ProductionWindow::ShowPanel(const lorvane::ResultPanel& panel) {
    result_->setText(Utf8(panel.headline));
    detail_->setText(Utf8(panel.detail));
    result_->setStyleSheet(StyleOf(panel.state));
    detail_->setStyleSheet(StyleOf(panel.state));
}

// Rebuilds all tiles on each call instead of updating them, so the number of sockets may change
// from one call to the next.
void ProductionWindow::ShowTiles(const std::vector<SocketTile>& tiles) {
    // takeAt hands over only the layout item. The label belongs to tiles_ and would stay visible
    // there, so it is deleted separately, and before the item that leads to it.
    while (QLayoutItem* item = tileGrid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const SocketTile& tile = tiles[i];
        auto* label = new QLabel(Utf8(TileText(tile)));
        QFont font = label->font();
        font.setPointSize(kTilePointSize);
        font.setBold(true);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(StyleOf(tile.panel.state));
        // Room for the port, the state and a reason wrapped once, whatever the tile says.
        label->setMinimumHeight(QFontMetrics(font).lineSpacing() * kTileLines);
        // Division gives the row and the remainder the column: with four columns, tile 5 (counted
        // from 0) goes to row 1, column 1.
        tileGrid_->addWidget(label, static_cast<int>(i) / kTileColumns,
                             static_cast<int>(i) % kTileColumns);
    }
    // All columns get an equal share, including those without a tile, so a single tile takes a
    // quarter of the width and not all of it.
    for (int column = 0; column < kTileColumns; ++column)
        tileGrid_->setColumnStretch(column, 1);
    // Hidden when there are no tiles, so that the empty grid takes no room in the window.
    tiles_->setVisible(!tiles.empty());
}

void ProductionWindow::ShowCounts(const std::string& counts, const std::string& nextSerial) {
    counts_->setText(Utf8(counts));
    nextSerial_->setText(Utf8(nextSerial));
}

void ProductionWindow::ShowUnits(const std::vector<UnitRow>& units) {
    // Also drops surplus rows when the new list is shorter than the last one. setItem below takes
    // ownership of the new item and deletes the one it replaces.
    units_->setRowCount(static_cast<int>(units.size()));
    for (int row = 0; row < units_->rowCount(); ++row) {
        const UnitRow& unit = units[static_cast<std::size_t>(row)];
        // Same order and number as kColumnTitles.
        const QString cells[] = {LocalClockTime(unit.at), Utf8(unit.serial), Utf8(unit.port),
                                 Utf8(unit.chip), Utf8(unit.result)};
        for (int column = 0; column < units_->columnCount(); ++column)
            units_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

void ProductionWindow::ShowStatus(const std::string& text) {
    status_->setText(Utf8(text));
}

// Start gets the focus last, because showing the window runs showEvent, which may have put the
// focus in the name field that has just been hidden.
void ProductionWindow::ShowOperatorView() {
    newJob_->hide();
    showFullScreen();
    start_->setFocus();
}

void ProductionWindow::PlaySound(ResultSound sound) {
    // One beep for a PASS, three for a FAIL.
    for (int beep = 0; beep < (sound == ResultSound::Pass ? 1 : 3); ++beep)
        QApplication::beep();
}

void ProductionWindow::OnBrowseProfile() {
    const QString file = QFileDialog::getOpenFileName(this, Text(MessageId::ProductionProfileFile),
                                                      profileFile_->text(),
                                                      Text(MessageId::ProductionProfileFilter));
    // An empty name means the user cancelled; the path already entered then stays.
    if (!file.isEmpty())
        profileFile_->setText(file);
}

// The presenter decides whether to start and supplies the order; without one nothing changes.
// Otherwise the order, the store address, the host name and the process id make up the request,
// which a new worker carries out. From here until OnStopped, a non-null worker_ is what tells the
// rest of the window that the station runs.
void ProductionWindow::OnStart() {
    std::optional<StationOrder> order = presenter_->OnStart();
    if (!order)
        return;
    StationRequest request{*storeAddress_, std::move(*order),
                           QSysInfo::machineHostName().toStdString(),
                           QCoreApplication::applicationPid()};
    StationEvents events = PresenterEvents(
        *presenter_, [this] { emit stationWaiting(); },
        [this](const std::string& reason) { OnStopped(reason); });
    worker_ = std::make_unique<StationWorker>(
        platform_, std::move(request), std::move(events), [this](std::function<void()> event) {
            // Queued, so each event runs later on the window's own thread, where widgets may be
            // touched, whichever thread the worker posts it from. It also keeps OnStopped, which
            // destroys the worker, from running inside a call made by that same worker.
            QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
        });
    // Told before the worker starts, so the main dialog has disabled its chip commands by the time
    // the first unit can begin.
    stationRunning_(true);
    worker_->Start();
}

// Only asks for the stop, and only if the presenter agrees. The worker stays in place until its
// stopped event arrives at OnStopped.
void ProductionWindow::OnStop() {
    if (worker_ && presenter_->OnStop())
        worker_->RequestStop();
}

// Runs on the window's thread as the worker's last step. The worker is waited for and destroyed
// before stationRunning_(false), since the dialog then reads the selected chip again and the
// station must be done with it.
void ProductionWindow::OnStopped(const std::string& reason) {
    worker_->Wait();
    worker_.reset();
    presenter_->OnStopped(reason);
    stationRunning_(false);
    if (closeWhenStopped_) {
        // Cleared before closing, so that a window shown again does not close by itself after its
        // next run. The close goes through this time because worker_ is already null, which
        // closeEvent checks.
        closeWhenStopped_ = false;
        close();
    }
}

void ProductionWindow::OnExport() {
    const QString file = QFileDialog::getSaveFileName(this, Text(MessageId::ProductionExport),
                                                      QString(), QString::fromLatin1(kCsvFilter));
    // An empty name means the dialog was cancelled, and no report is written.
    if (!file.isEmpty())
        ExportReport(file);
}

// While a worker runs, showing the window again, for instance after it was minimised, neither
// calls the presenter nor moves the focus. The jobs are counted after OnShown, so a list the
// presenter fills there is taken into account.
void ProductionWindow::showEvent(QShowEvent* event) {
    if (!worker_) {
        presenter_->OnShown();
        // Without a job the first thing to do is to name one; with one, to start.
        if (jobs_->count() == 0)
            newName_->setFocus();
        else
            start_->setFocus();
    }
    QWidget::showEvent(event);
}

// Closes at once when no worker exists. Otherwise this close is refused and remembered, the stop
// is requested, and the event loop goes on running so that the worker's remaining events can still
// be delivered.
void ProductionWindow::closeEvent(QCloseEvent* event) {
    if (!worker_)
        return QWidget::closeEvent(event);
    // The units in hand end first; OnStopped closes the window.
    closeWhenStopped_ = true;
    OnStop();
    event->ignore();
}

}  // namespace lorvane
