// SPDX-License-Identifier: Apache-2.0
// The Production window's logic: the job commands, the start's checks and what the window shows
// of the running station, every text from the message table.
#include "core/production/ProductionPresenter.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/form/Messages.h"
#include "core/production/GivenNames.h"
#include "core/production/JobPlanning.h"
#include "core/production/ReportCsv.h"
#include "core/production/UnitReasons.h"
#include "core/profile/ConfigFile.h"
#include "core/text/Latin1.h"
#include "core/text/PathText.h"

namespace lorvane {

namespace {

// A decimal number of the serial fields; empty for any other text (an empty one included).
std::optional<std::uint64_t> DecimalIn(const std::string& text) {
    std::uint64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars skips no blanks, takes no sign here and stops at the first character that is no
    // digit, so "12x" leaves stop short of end and is refused. A number too large for 64 bits
    // comes back as an error, not wrapped.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

std::string Trimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    // The search runs backwards; base() turns its result into the position just past the last
    // character that is not blank.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    // In a text of blanks alone, first stands at the end and last at the beginning; without the
    // comparison the string would be built from a reversed range.
    return first < last ? std::string(first, last) : std::string();
}

std::string Count(std::uint64_t count) {
    return std::to_string(count);
}

// The outcome's stored name, then the reason's text after a space when there is one: a unit
// without a reason shows as plain "PASS" or "FAIL".
std::string ResultText(const UnitRecord& unit) {
    std::string text = NameOf(unit.outcome);
    if (!unit.reason.empty())
        text.append(" ").append(UnitReasonText(unit.reason));
    return text;
}

ResultPanel IdlePanel() {
    return ResultPanel{PanelState::Idle, MessageText(MessageId::ProductionIdle), {}};
}

ResultPanel WaitingPanel() {
    return ResultPanel{PanelState::Waiting, MessageText(MessageId::ProductionWaiting), {}};
}

ResultPanel ProgrammingPanel(const UnitRecord& unit) {
    return ResultPanel{
        PanelState::Programming,
        MessageText(MessageId::ProductionProgramming, {Latin1ToUtf8(unit.serial), unit.port}),
        {}};
}

// A logged unit: PASS with its serial, or FAIL with its reason, spoiled serial and next step.
ResultPanel UnitPanel(const UnitRecord& unit) {
    const std::string serial = Latin1ToUtf8(unit.serial);
    if (unit.outcome == UnitOutcome::Pass)
        return ResultPanel{PanelState::Pass, "PASS " + serial, {}};
    if (unit.outcome == UnitOutcome::CheckPass)
        return ResultPanel{
            PanelState::Pass, MessageText(MessageId::ProductionCheckPass, {serial}), {}};
    // Each outcome but Pass and CheckPass gets here, CheckFail and Spoiled included. The reason
    // must stay the first line of the detail, because TileText shows that line alone.
    std::string detail = UnitReasonText(unit.reason);
    // A serial taken for the board is spent whatever the board holds now.
    if (unit.serialNumber) {
        detail += '\n';
        detail += MessageText(MessageId::ProductionSpoiledSerial, {serial});
    }
    detail += '\n';
    detail += MessageText(MessageId::ProductionSetBoardAside);
    return ResultPanel{PanelState::Fail, "FAIL", detail};
}

ResultPanel StoreUnreachablePanel() {
    return ResultPanel{PanelState::StoreUnreachable,
                       MessageText(MessageId::ProductionStoreUnreachable),
                       MessageText(MessageId::ProductionNoChipUntilBack)};
}

}  // namespace

// Three reads in a row, the job first because the other two need its record or its id. The first
// failure ends the work with that read's status; the value may then be partly filled, so callers
// check Ok() before they use it.
StoreResult<JobView> LoadJobView(ProductionStore& store, std::string_view jobName) {
    StoreResult<JobView> result;
    const StoreResult<Job> job = store.FindJob(jobName);
    if (!job.Ok()) {
        result.status = job.status;
        return result;
    }
    result.value.job = job.value;
    const StoreResult<JobCounts> counts = store.CountUnits(job.value);
    if (!counts.Ok()) {
        result.status = counts.status;
        return result;
    }
    result.value.counts = counts.value;
    // Not const, unlike the two results above, so that the list can be moved into the view instead
    // of copied.
    StoreResult<std::vector<UnitRecord>> units = store.ListUnits(job.value.id, kListedUnits);
    if (!units.Ok()) {
        result.status = units.status;
        return result;
    }
    result.value.lastUnits = std::move(units.value);
    return result;
}

bool HeldByStation(int commandId) {
    // A command is held when it is in either list, the dialog's buttons or the toolbar's commands.
    return std::ranges::find(kStationHeldButtons, commandId) != std::end(kStationHeldButtons) ||
           std::ranges::find(kStationHeldToolbarCommands, commandId) !=
               std::end(kStationHeldToolbarCommands);
}

// Calls the view at once, so the view must be ready before the presenter is made. The store is
// kept as a plain pointer and is not owned: it must outlive the presenter, and null leaves job
// creation, start and export disabled.
ProductionPresenter::ProductionPresenter(const ProductionPresenterServices& services,
                                         ProductionStore* store, const std::string& storeProblem)
    : services_(services), store_(store) {
    ProductionView& view = services_.view;
    view.ShowStore(store_ ? MessageText(MessageId::ProductionStore, {store_->Address()})
                          : MessageText(MessageId::ProductionNoStore, {storeProblem}));
    SetControls();
    ShowPanel(IdlePanel());
    view.ShowTiles({});
}

// selected_ is a position in jobs_, so it must be reset or set again whenever that list is
// replaced.
std::string ProductionPresenter::SelectedJob() const {
    return selected_ ? jobs_[*selected_].plan.name : std::string();
}

std::string TileText(const SocketTile& tile) {
    std::string text = tile.port + "\n" + tile.panel.headline;
    // The detail is cut at its first newline; without one, find gives npos and substr keeps the
    // whole text. A failed unit's tile thus shows the reason, but not the lines on the spoiled
    // serial and the next step.
    if (!tile.panel.detail.empty())
        text += "\n" + tile.panel.detail.substr(0, tile.panel.detail.find('\n'));
    return text;
}

void ProductionPresenter::OnShown() {
    // While a station runs the list stays as it is, and so the selection stays on the job it had.
    // The store check belongs here because ReloadJobs uses the pointer without one.
    if (store_ && !running_)
        ReloadJobs(SelectedJob());
}

void ProductionPresenter::ReloadJobs(const std::string& select) {
    // A failed read changes nothing but the status line: the old list and the selection into it
    // stay valid together.
    StoreResult<std::vector<Job>> jobs = store_->ListJobs();
    if (!jobs.Ok())
        return SetStatus(jobs.status.message);
    jobs_ = std::move(jobs.value);
    std::vector<JobChoice> choices;
    // The old position means nothing in the new list, so the job is found again by its name.
    selected_.reset();
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
        const std::string& name = jobs_[i].plan.name;
        // The name stays plain for a closed job; the mark that it is closed goes into the shown
        // text alone.
        choices.push_back(JobChoice{
            name, jobs_[i].Closed() ? MessageText(MessageId::ProductionClosedJob, {name}) : name});
        if (name == select)
            selected_ = i;
    }
    // The job asked for, else the newest.
    if (!selected_ && !jobs_.empty())
        selected_ = jobs_.size() - 1;
    services_.view.ShowJobs(choices, selected_);
    // A failed read has already put its message in the status line, so nothing more is said here.
    if (const std::optional<JobView> view = SelectedJobView())
        ShowJob(*view);
    SetControls();
}

void ProductionPresenter::UseAtStart(const ProductionStartup& startup) {
    ProductionView& view = services_.view;
    // An empty station or operator name leaves the field's text as it is.
    if (!startup.station.empty())
        view.SetFieldText(ProductionField::StationName, startup.station);
    if (!startup.operatorName.empty())
        view.SetFieldText(ProductionField::OperatorName, startup.operatorName);
    if (!startup.OperatorMode())
        return;
    // Searches the list already loaded, so the jobs must have been read before, as OnShown does;
    // with an empty list every name counts as unknown.
    const auto job = std::ranges::find_if(
        jobs_, [&startup](const Job& listed) { return listed.plan.name == startup.job; });
    // Checked before the reload because ReloadJobs falls back to the newest job: a mistyped name
    // would otherwise open the operator's view on another job.
    if (job == jobs_.end())
        return SetStatus(MessageText(MessageId::ProductionNoSuchJob, {startup.job}));
    ReloadJobs(startup.job);
    view.ShowOperatorView();
}

void ProductionPresenter::OnJobSelected(std::size_t index) {
    // A running station keeps its job selected, and a position past the list's end is ignored.
    if (running_ || index >= jobs_.size())
        return;
    selected_ = index;
    if (const std::optional<JobView> view = SelectedJobView())
        ShowJob(*view);
    SetControls();
}

// Reads the job again by name rather than using the entry in jobs_, whose next number and closed
// state may be out of date. Empty means no store, no selection or a failed read; only the last
// sets the status line.
std::optional<JobView> ProductionPresenter::SelectedJobView() {
    if (!store_ || !selected_)
        return std::nullopt;
    const StoreResult<JobView> view = LoadJobView(*store_, SelectedJob());
    if (!view.Ok()) {
        SetStatus(view.status.message);
        return std::nullopt;
    }
    return view.value;
}

void ProductionPresenter::ShowJob(const JobView& view) {
    const JobCounts& counts = view.counts;
    // The next number is formatted only while it lies within the plan. With a last serial of 100,
    // a next number of 101 shows the text for a used-up plan instead.
    const std::string next =
        view.job.PlanUsedUp()
            ? MessageText(MessageId::ProductionPlanUsedUp)
            : MessageText(MessageId::ProductionNextSerial,
                          {Latin1ToUtf8(SerialText(view.job.plan.serials, view.job.nextNumber))});
    services_.view.ShowCounts(MessageText(MessageId::ProductionCounts,
                                          {Count(counts.passed), Count(counts.failed),
                                           Count(counts.spoiledSerials), Count(counts.left)}),
                              next);
    std::vector<UnitRow> rows;
    // A unit with no end time yet is listed under its start time.
    for (const UnitRecord& unit : view.lastUnits)
        rows.push_back(UnitRow{unit.endedAt.empty() ? unit.startedAt : unit.endedAt,
                               Latin1ToUtf8(unit.serial), unit.port, Latin1ToUtf8(unit.chipName),
                               ResultText(unit)});
    services_.view.ShowUnits(rows);
}

// The checks run from the cheapest to the dearest: the name, the numbers, the profile file, then
// the whole plan. The store is not touched until all have passed, so a refused request leaves no
// trace there.
void ProductionPresenter::OnCreateJob() {
    if (!store_ || running_)
        return;
    ProductionView& view = services_.view;
    const std::string name = Trimmed(view.FieldText(ProductionField::NewJobName));
    if (name.empty())
        return SetStatus(MessageText(MessageId::ProductionNameTheJob));
    const std::optional<std::uint64_t> first =
        DecimalIn(view.FieldText(ProductionField::SerialFirst));
    // The text is kept beside the number because an empty field and a bad one both give no number,
    // yet only the empty one is allowed.
    const std::string lastText = view.FieldText(ProductionField::SerialLast);
    const std::optional<std::uint64_t> last = DecimalIn(lastText);
    const std::optional<std::uint64_t> width =
        DecimalIn(view.FieldText(ProductionField::SerialWidth));
    // First and width are required and last may be left out: an empty last passes, "9x" is
    // refused.
    if (!first || !width || (!last && !lastText.empty()))
        return SetStatus(MessageText(MessageId::ProductionBadSerialNumbers));
    // Read as the command line reads it: a regular file only, at most a .cfg file's size.
    const std::string fileName = view.FieldText(ProductionField::ProfileFile);
    FileReadResult file = services_.files.ReadFile(PathFromUtf8(fileName), kConfigFileLimit);
    if (!file.Read())
        return SetStatus(MessageText(MessageId::ProductionCannotReadProfile, {fileName}));

    JobRequest request;
    request.name = name;
    request.profile = std::move(file.bytes);
    request.serialPrefix = view.FieldText(ProductionField::SerialPrefix);
    request.serialFirst = *first;
    request.serialWidth = static_cast<std::uint32_t>(*width);
    // Stays without a value when the field was empty, which leaves PlanJob to deal with a plan
    // that names no last serial.
    request.serialLast = last;
    const JobPlanResult planned = PlanJob(request);
    if (planned.problem != JobPlanProblem::None)
        return SetStatus(MessageText(MessageId::ProductionJobNotCreated, {planned.message}));
    // The event's station is left empty, since the job is created from the window and not by a
    // station.
    const StoreStatus created = store_->CreateJob(
        planned.plan, EventOrigin{Trimmed(view.FieldText(ProductionField::OperatorName)),
                                  services_.host,
                                  {},
                                  services_.clock.Now()});
    if (!created.Ok())
        return SetStatus(MessageText(MessageId::ProductionJobNotCreated, {created.message}));
    ReloadJobs(name);
    // Set after the reload, which may write to the status line itself, so that the creation is the
    // message that stays.
    SetStatus(MessageText(MessageId::ProductionJobCreated, {name}));
}

std::optional<StationOrder> ProductionPresenter::OnStart() {
    if (running_)
        return std::nullopt;
    // The job comes fresh from the store, so one that was closed or used up elsewhere since the
    // list was loaded is caught by the checks below.
    const std::optional<JobView> view = SelectedJobView();
    if (!view) {
        SetStatus(MessageText(MessageId::ProductionChooseJob));
        return std::nullopt;
    }
    if (view->job.Closed()) {
        SetStatus(MessageText(MessageId::ProductionJobIsClosed));
        return std::nullopt;
    }
    if (view->job.PlanUsedUp()) {
        SetStatus(MessageText(MessageId::ProductionCannotStart,
                              {UnitReasonText(UnitReasonCode(UnitFailure::PlanUsedUp))}));
        return std::nullopt;
    }
    ProductionView& viewOut = services_.view;
    StationOrder order{view->job.plan.name,
                       Trimmed(viewOut.FieldText(ProductionField::StationName)),
                       Trimmed(viewOut.FieldText(ProductionField::OperatorName)),
                       viewOut.Checked(ProductionCheck::IncludePresent),
                       viewOut.Checked(ProductionCheck::VerifyOnly)};
    // An empty station name is the host's with the first free number; an empty operator is
    // nobody named.
    for (const auto& [what, name] : {std::pair{MessageId::GivenStationName, order.stationName},
                                     std::pair{MessageId::GivenOperatorName, order.operatorName}}) {
        if (name.empty())
            continue;
        if (const std::optional<std::string> problem = GivenNameProblem(what, name)) {
            SetStatus(MessageText(MessageId::ProductionCannotStart, {*problem}));
            return std::nullopt;
        }
    }
    // From here the window counts as running, before the shell has started anything. OnStopped
    // alone clears the flag, so the shell must call it for a station that could not start too, or
    // the controls stay locked.
    running_ = true;
    stopping_ = false;
    storeUnreachable_ = false;
    // OnStopped may have left the last result's socket and its key. Both go together: a key left
    // behind would make OnWaiting hold a result that has no socket.
    sockets_.clear();
    panelKey_.clear();
    // Both calls read the state set above, so they come after it.
    SetControls();
    ShowTiles();
    return order;
}

// This only marks the request: running_ stays true, and the job's controls stay disabled, until
// OnStopped. A second press meanwhile returns false, so the shell asks its station once.
bool ProductionPresenter::OnStop() {
    if (!running_ || stopping_)
        return false;
    stopping_ = true;
    SetControls();
    SetStatus(MessageText(MessageId::ProductionStopping));
    return true;
}

void ProductionPresenter::OnStationStarted(const std::string& stationName,
                                           const StationStart& start) {
    // The field may have been empty at the start; it now shows the name the station really runs
    // under.
    services_.view.SetFieldText(ProductionField::StationName, stationName);
    std::string text = MessageText(MessageId::ProductionStarted, {Count(start.present.size())});
    if (!start.spoiled.serials.empty())
        text +=
            MessageText(MessageId::ProductionSpoiledAtStart, {Count(start.spoiled.serials.size())});
    SetStatus(text);
    ShowPanel(WaitingPanel());
}

void ProductionPresenter::OnWaiting() {
    // A result stays until its chip is removed; an outage until the store is back.
    if (panelKey_.empty() && !storeUnreachable_)
        ShowPanel(WaitingPanel());
}

ProductionPresenter::Socket& ProductionPresenter::SocketOf(const UnitResult& result) {
    // A write can change the chip's key, and the removal will name the new one, so that is
    // preferred when it is known.
    const std::string key = result.keyAfterWrite.empty() ? result.chipKey : result.keyAfterWrite;
    // Matches the old key as well as the new. A unit that began as "A" and ends with "B" as its
    // key after the write is found through "A", renamed to "B" below, and then found by
    // OnChipRemoved("B").
    const auto known = std::ranges::find_if(sockets_, [&result, &key](const Socket& socket) {
        return socket.key == key || socket.key == result.chipKey;
    });
    if (known != sockets_.end()) {
        known->key = key;
        return *known;
    }
    // The socket's earlier chip is gone once another chip's unit runs on its port.
    std::erase_if(sockets_, [&result](const Socket& socket) {
        return socket.ended && socket.port == result.unit.port;
    });
    sockets_.push_back(Socket{key, result.unit.port, {}, {}, false});
    // The reference points into the vector, so it holds only until sockets_ next grows or shrinks.
    return sockets_.back();
}

void ProductionPresenter::OnProgramming(const UnitResult& progress) {
    Socket& socket = SocketOf(progress);
    socket.serial = Latin1ToUtf8(progress.unit.serial);
    socket.panel = ProgrammingPanel(progress.unit);
    // A chip worked on again counts as active once more: ShowNextActive can pick it, and
    // OnChipRemoved passes over it.
    socket.ended = false;
    // During an outage the large panel keeps the outage message. The progress is still stored in
    // the socket, where ShowNextActive finds it once the store is back.
    if (!storeUnreachable_) {
        // The panel is about to show progress, not a held result, so no key may hold it.
        panelKey_.clear();
        ShowPanel(socket.panel);
    }
    ShowTiles();
}

void ProductionPresenter::ShowEnded(const UnitResult& result, ResultPanel panel) {
    Socket& socket = SocketOf(result);
    socket.serial = Latin1ToUtf8(result.unit.serial);
    socket.panel = panel;
    socket.ended = true;
    // Names the chip whose result now holds the large panel: OnWaiting leaves it there until that
    // chip is removed or another event takes the panel.
    panelKey_ = socket.key;
    // The panel is moved away here, after the socket took its copy; the sound below is therefore
    // chosen by panel_, which ShowPanel has just filled.
    ShowPanel(std::move(panel));
    ShowTiles();
    // One sound for a PASS, another for a FAIL, so that the operator hears which without looking.
    if (services_.view.Checked(ProductionCheck::Sound))
        services_.view.PlaySound(panel_.state == PanelState::Pass ? ResultSound::Pass
                                                                  : ResultSound::Fail);
}

void ProductionPresenter::OnUnitEnded(const UnitResult& result, const JobView& after) {
    // A chip that already holds a passed serial is shown in the Pass state with its own headline,
    // whatever outcome its record carries.
    if (result.end == UnitEnd::AlreadyProgrammed)
        ShowEnded(result, ResultPanel{PanelState::Pass,
                                      MessageText(MessageId::ProductionAlreadyProgrammed,
                                                  {Latin1ToUtf8(result.unit.serial)}),
                                      {}});
    else
        ShowEnded(result, UnitPanel(result.unit));
    // The station's own view of the job is drawn, so the window's connection does not read the
    // store for each unit.
    ShowJob(after);
}

void ProductionPresenter::OnLogPending(const UnitResult& result) {
    ResultPanel panel = UnitPanel(result.unit);
    // A PASS has no detail, so the note stands alone; after a FAIL's lines it starts a new one.
    panel.detail += panel.detail.empty() ? "" : "\n";
    panel.detail += MessageText(MessageId::ProductionLogPending);
    // The result takes the large panel even during the outage. The counts and the unit list are
    // left alone, since no new view of the job comes with this event.
    ShowEnded(result, std::move(panel));
}

void ProductionPresenter::OnStoreUnreachable(const std::string& message) {
    // While this is set, OnWaiting, OnProgramming and OnChipRemoved leave the large panel as it
    // is; the sockets go on being updated behind it.
    storeUnreachable_ = true;
    panelKey_.clear();
    ShowPanel(StoreUnreachablePanel());
    SetStatus(MessageText(MessageId::ProductionStoreUnreachable) + " " + message);
}

void ProductionPresenter::OnStoreBack() {
    storeUnreachable_ = false;
    SetStatus(MessageText(MessageId::ProductionStoreBack));
    // The outage panel gives way to a unit still in work, else to waiting. A result that ended
    // meanwhile does not return to the large panel, though its socket keeps it until the chip is
    // removed.
    ShowNextActive();
}

void ProductionPresenter::OnChipRemoved(const std::string& chipKey) {
    const auto socket = std::ranges::find_if(sockets_, [&chipKey](const Socket& candidate) {
        // The key of a unit still in work does not match, so its socket survives a removal
        // reported during the write.
        return candidate.ended && candidate.key == chipKey;
    });
    if (socket == sockets_.end())
        return;
    sockets_.erase(socket);
    ShowTiles();
    // Compares with chipKey because the erased entry can no longer be read. The large panel
    // changes only if it showed this chip; another chip's result stays.
    if (panelKey_ == chipKey && !storeUnreachable_)
        ShowNextActive();
}

void ProductionPresenter::ShowNextActive() {
    panelKey_.clear();
    // The first socket not ended, in the order the sockets were made, gets the large panel.
    const auto active =
        std::ranges::find_if(sockets_, [](const Socket& socket) { return !socket.ended; });
    // Tested first because the last result can outlive the station: when that chip is removed
    // after the stop, the panel turns idle rather than waiting.
    if (!running_)
        ShowPanel(IdlePanel());
    else if (active != sockets_.end())
        ShowPanel(active->panel);
    else
        ShowPanel(WaitingPanel());
}

void ProductionPresenter::OnStopped(const std::string& reason) {
    running_ = false;
    stopping_ = false;
    // An outage flag left set would keep OnChipRemoved from clearing the last result after the
    // stop.
    storeUnreachable_ = false;
    SetControls();
    SetStatus(reason.empty() ? MessageText(MessageId::ProductionStopped)
                             : MessageText(MessageId::ProductionStoppedBecause, {reason}));
    // The last result stays in sight; the tiles of the fixture go.
    std::erase_if(sockets_, [this](const Socket& socket) { return socket.key != panelKey_; });
    ShowTiles();
    // With no result held, the panel still shows waiting, programming or an outage, none of which
    // is true once the station has stopped.
    if (panelKey_.empty())
        ShowPanel(IdlePanel());
}

void ProductionPresenter::ShowTiles() {
    std::vector<SocketTile> tiles;
    // A tile a socket once two chips are in the fixture; one chip has the large panel alone.
    if (sockets_.size() >= 2) {
        for (const Socket& socket : sockets_)
            tiles.push_back(SocketTile{socket.port, socket.serial, socket.panel});
    }
    // Called with an empty list as well, which takes away tiles shown before when the sockets drop
    // below two.
    services_.view.ShowTiles(tiles);
}

void ProductionPresenter::ShowPanel(ResultPanel panel) {
    // Panels reach the view through here alone, so Panel() and the sound in ShowEnded agree with
    // what is on the screen.
    panel_ = std::move(panel);
    services_.view.ShowPanel(panel_);
}

void ProductionPresenter::SetControls() {
    ProductionView& view = services_.view;
    const bool editable = store_ != nullptr && !running_;
    // The common rule comes first; Start, Stop and Export are set after it, so their own
    // conditions win if the list holds them too.
    for (const ProductionControl control : kProductionControls)
        view.SetEnabled(control, editable);
    view.SetEnabled(ProductionControl::Start, editable && selected_.has_value());
    // Stop goes dark as soon as it was pressed, while the station is still finishing.
    view.SetEnabled(ProductionControl::Stop, running_ && !stopping_);
    // Export does not depend on running_: it only reads the store, so a report can be written
    // while the station works.
    view.SetEnabled(ProductionControl::Export, store_ != nullptr && selected_.has_value());
}

void ProductionPresenter::SetStatus(const std::string& text) {
    services_.view.ShowStatus(text);
}

bool ProductionPresenter::OnExport(const std::string& file) {
    // Without a selected job this ends silently; after a failed read the status line already holds
    // the reason.
    const std::optional<JobView> view = SelectedJobView();
    if (!view)
        return false;
    const StoreResult<std::vector<UnitRecord>> units = store_->ListUnits(view->job.id, 0);
    if (!units.Ok()) {
        SetStatus(MessageText(MessageId::ProductionExportFailed, {units.status.message}));
        return false;
    }
    if (!services_.files.ReplaceFile(PathFromUtf8(file), ReportCsv(view->job, units.value))) {
        SetStatus(MessageText(MessageId::ProductionExportFailed, {file}));
        return false;
    }
    SetStatus(MessageText(MessageId::ProductionExported, {file}));
    return true;
}

}  // namespace lorvane
