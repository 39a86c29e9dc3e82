// SPDX-License-Identifier: Apache-2.0
// The Production window's logic without a window, as MainDialogCore holds the main dialog's: the
// job list and the new job's checks, the start's checks and the station it orders, the enabled
// controls, and what the window shows of the running station: the result panel (waiting for a
// chip; programming a serial on a port; PASS with the serial, held until that chip is removed; FAIL
// with the reason, the spoiled serial and the next step; the store unreachable; a log pending), a
// tile a socket while several chips are worked at once, the job's counts, its next serial and its
// last units. The shells draw it through ProductionView and run the station it orders on a thread
// of their own, handing the station's events back on the window's thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/form/ControlIds.h"
#include "core/production/ProductionStartup.h"
#include "core/production/ProductionStore.h"
#include "core/production/ProductionView.h"
#include "core/production/StationClock.h"
#include "core/production/StationScheduler.h"
#include "core/profile/ProfileStore.h"

namespace lorvane {

// What the window shows of a job: the job as the store holds it now (its next serial), its counts
// and its last units, newest first.
struct JobView {
    Job job;
    JobCounts counts;
    std::vector<UnitRecord> lastUnits;
};

// How many of a job's last units the window lists.
inline constexpr std::size_t kListedUnits = 50;

// Reads the job's view from the store; the status of the first read that fails.
StoreResult<JobView> LoadJobView(ProductionStore& store, std::string_view jobName);

// The main dialog's commands that work on a chip or the form: a running station owns the chips,
// so they are held (disabled, and ignored) while it runs.
inline constexpr ControlId kStationHeldButtons[] = {
    ControlIds::kReadButton,
    ControlIds::kWriteButton,
    ControlIds::kRestoreButton,
    ControlIds::kGenerateDriverButton,
};
inline constexpr int kStationHeldToolbarCommands[] = {
    CommandIds::kLoadConfig,   CommandIds::kSaveConfig,    CommandIds::kVerifyConfig,
    CommandIds::kBackupConfig, CommandIds::kRestoreConfig,
};
bool HeldByStation(int commandId);

// The station the technician started, for the shell to run.
struct StationOrder {
    std::string jobName;
    // Empty: the host's name and the first free number (StartStationNamed).
    std::string stationName;
    std::string operatorName;
    bool includePresent = false;
    bool verifyOnly = false;
};

struct ProductionPresenterServices {
    ProductionView& view;
    // Reads the golden profile of a new job and writes the report.
    ProfileStore& files;
    StationClock& clock;
    // The host's name, for the new job's event.
    std::string host;
};

class ProductionPresenter {
  public:
    // `store` is the window's own connection (the station opens one of its own), or null with
    // `storeProblem` saying why it cannot be opened.
    ProductionPresenter(const ProductionPresenterServices& services, ProductionStore* store,
                        const std::string& storeProblem);

    // The window is shown: the job list is read again (another station or lorvane-cli may have
    // added jobs), the selection kept.
    void OnShown();
    // As the program's start asks (--production): the station named, the operator, and with a job
    // the operator's view.
    void UseAtStart(const ProductionStartup& startup);
    // The technician picked the job at `index` of the list shown.
    void OnJobSelected(std::size_t index);
    void OnCreateJob();
    // The station to run, when the checks pass; the status line says why not otherwise.
    std::optional<StationOrder> OnStart();
    // True when the shell is to ask its station to stop (it runs and was not asked yet).
    bool OnStop();
    // Writes the selected job's report as CSV to `file` (UTF-8), whole or not at all; false with
    // the status line saying why.
    bool OnExport(const std::string& file);

    // The station's events, on the window's thread, in the order the station sent them.
    // It runs under `stationName`: how many units of an earlier run were spoiled, the chips left
    // alone.
    void OnStationStarted(const std::string& stationName, const StationStart& start);
    // No unit is in hand.
    void OnWaiting();
    // A unit took its serial and writes its chip.
    void OnProgramming(const UnitResult& progress);
    // A unit was logged, or (end AlreadyProgrammed) its chip holds a passed serial already; the
    // job's view after it.
    void OnUnitEnded(const UnitResult& result, const JobView& after);
    // A unit ended while the store was unreachable: it waits in the station's journal.
    void OnLogPending(const UnitResult& result);
    void OnStoreUnreachable(const std::string& message);
    void OnStoreBack();
    // One of the maker's chips (its key, ChipKeyOf) was removed: its result is no longer shown.
    void OnChipRemoved(const std::string& chipKey);
    // The station has stopped: empty after a stop that was asked for, else why.
    void OnStopped(const std::string& reason);

    bool StationRunning() const { return running_; }
    // The panel and the tiles as last shown.
    const ResultPanel& Panel() const { return panel_; }
    // The selected job's name; empty when none is.
    std::string SelectedJob() const;

  private:
    // What the panel and a tile show of one chip's unit.
    struct Socket {
        // The key the chip's removal will name: the one it has after the write, else its own.
        std::string key;
        std::string port;
        std::string serial;
        ResultPanel panel;
        bool ended = false;
    };

    void ReloadJobs(const std::string& select);
    void ShowJob(const JobView& view);
    std::optional<JobView> SelectedJobView();
    void SetControls();
    void SetStatus(const std::string& text);
    void ShowPanel(ResultPanel panel);
    // The socket of the unit's chip, made when new.
    Socket& SocketOf(const UnitResult& result);
    // The unit has ended with `panel`: on its socket, on the large panel, heard.
    void ShowEnded(const UnitResult& result, ResultPanel panel);
    void ShowTiles();
    // After a socket's result went: the unit still in hand, else waiting.
    void ShowNextActive();

    ProductionPresenterServices services_;
    ProductionStore* store_;
    std::vector<Job> jobs_;
    std::optional<std::size_t> selected_;
    bool running_ = false;
    bool stopping_ = false;
    bool storeUnreachable_ = false;
    ResultPanel panel_;
    // The key of the socket whose result the panel shows; empty when it shows none.
    std::string panelKey_;
    std::vector<Socket> sockets_;
};

}  // namespace lorvane
