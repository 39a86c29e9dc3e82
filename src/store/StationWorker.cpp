// SPDX-License-Identifier: Apache-2.0
// The station's thread: the store opened on it, the station started under its name, the shared
// loop run until the station stops.
#include "store/StationWorker.h"

#include <utility>

#include "core/production/StationLoop.h"
#include "core/production/StationNaming.h"
#include "core/production/UnitJournal.h"
#include "core/production/UnitReasons.h"
#include "platform/ProcessRuns.h"
#include "platform/RealFiles.h"
#include "platform/StationThreads.h"
#include "store/LockedProductionStore.h"
#include "store/SociProductionStore.h"

namespace lorvane {

// The loop's events, sent on to the window; a unit's end with the job's view after it.
class StationWorker::Observer : public StationObserver {
  public:
    // Holds references to locals of RunStation, which declares the observer after the scheduler
    // and the shared store, so it is destroyed before either of them.
    Observer(StationWorker& worker, StationScheduler& station, ProductionStore& store)
        : worker_(worker), station_(station), store_(store) {}

    void Waiting() override {
        // The callback is copied into the closure because the closure runs later on the window's
        // thread, when the worker may already be gone. The other reports copy their callback and
        // arguments for the same reason.
        worker_.Report([waiting = worker_.events_.waiting] { waiting(); });
    }
    void Programming(const UnitResult& progress) override {
        worker_.Report(
            [programming = worker_.events_.programming, progress] { programming(progress); });
    }
    void UnitLogged(UnitResult& result) override { Ended(result); }
    void AlreadyProgrammed(const UnitResult& result) override { Ended(result); }
    // Unlike Ended, this loads no job view: the store is out of reach, so the result goes out
    // alone.
    void LogPending(const UnitResult& result) override {
        worker_.Report([pending = worker_.events_.logPending, result] { pending(result); });
    }
    void StoreUnreachable(const StoreStatus& failure) override {
        // Copies just the text, since `failure` is a reference lent for the length of this call.
        worker_.Report([unreachable = worker_.events_.storeUnreachable, message = failure.message] {
            unreachable(message);
        });
    }
    void StoreBack(const JournalReplay& /*replay*/) override {
        worker_.Report([back = worker_.events_.storeBack] { back(); });
    }
    void ChipRemoved(const std::string& chipKey) override {
        worker_.Report([removed = worker_.events_.chipRemoved, chipKey] { removed(chipKey); });
    }

  private:
    // Shared end for logged units and chips found programmed already. It reads the job again by
    // name, so the view sent with the result is loaded after the unit ended.
    void Ended(const UnitResult& result) {
        const StoreResult<JobView> view = LoadJobView(store_, station_.CurrentJob().plan.name);
        if (!view.Ok()) {
            // Taken as a store failure: no further units, the ones in hand end.
            station_.StoreFailed(view.status);
            // Without a view there is no unitEnded for this unit; the window learns of the failure
            // through the scheduler's stop instead.
            return;
        }
        worker_.Report([ended = worker_.events_.unitEnded, result, value = view.value] {
            ended(result, value);
        });
    }

    StationWorker& worker_;
    StationScheduler& station_;
    ProductionStore& store_;
};

// The closures keep a reference to `presenter`, so it must outlive each event still queued for the
// window.
StationEvents PresenterEvents(ProductionPresenter& presenter, std::function<void()> waiting,
                              std::function<void(const std::string&)> stopped) {
    // Filled by position, in the order StationEvents declares its fields. Several share a
    // signature (storeUnreachable, chipRemoved and stopped all take one string), so swapping two
    // of those would still compile.
    return StationEvents{
        [&presenter](const std::string& name, const StationStart& start) {
            presenter.OnStationStarted(name, start);
        },
        [&presenter, waiting = std::move(waiting)] {
            presenter.OnWaiting();
            if (waiting)
                waiting();
        },
        [&presenter](const UnitResult& progress) { presenter.OnProgramming(progress); },
        [&presenter](const UnitResult& result, const JobView& after) {
            presenter.OnUnitEnded(result, after);
        },
        [&presenter](const UnitResult& result) { presenter.OnLogPending(result); },
        [&presenter](const std::string& message) { presenter.OnStoreUnreachable(message); },
        [&presenter] { presenter.OnStoreBack(); },
        [&presenter](const std::string& key) { presenter.OnChipRemoved(key); },
        std::move(stopped),
    };
}

StationWorker::StationWorker(const StationPlatform& platform, StationRequest request,
                             StationEvents events,
                             std::function<void(std::function<void()>)> deliver)
    : platform_(platform),
      request_(std::move(request)),
      events_(std::move(events)),
      deliver_(std::move(deliver)) {}

StationWorker::~StationWorker() {
    // The flag must be set before the join, or Wait could block for as long as the station finds
    // work. Destroying a std::thread that is still joinable would end the program.
    RequestStop();
    Wait();
}

void StationWorker::Start() {
    // Assigning over a joinable std::thread terminates the program, so a second Start needs a Wait
    // before it.
    thread_ = std::thread([this] {
        const std::string reason = RunStation();
        // Sent after RunStation has returned, when its store, monitor and unit threads are already
        // destroyed; it is the last event of the run.
        Report([stopped = events_.stopped, reason] { stopped(reason); });
    });
}

void StationWorker::Wait() {
    // Does nothing before Start or after an earlier Wait. When the window's thread waits here,
    // `deliver` has to queue its event and return: waiting for that thread would block both.
    if (thread_.joinable())
        thread_.join();
}

template <typename Function>
void StationWorker::Report(Function function) {
    // std::function requires a copyable callable, so the closures passed in can't capture
    // move-only values.
    deliver_(std::function<void()>(std::move(function)));
}

// Each early return gives the text that `stopped` carries. The locals are declared in order of
// dependence, because they are destroyed in reverse.
std::string StationWorker::RunStation() {
    StoreStatus opened;
    const std::unique_ptr<ProductionStore> store =
        store::SociProductionStore::Open(request_.store, store::StoreOpening::Existing, opened);
    if (!store)
        return opened.message;
    // The one connection the scheduler, the job views and the units share.
    store::LockedProductionStore shared(*store);
    const StoreResult<Job> job = shared.FindJob(request_.order.jobName);
    if (!job.Ok())
        return job.status.message;
    // Checked before the station is started, so a job with nothing left to do returns without
    // claiming a station name.
    if (job.value.PlanUsedUp())
        return UnitReasonText(UnitReasonCode(UnitFailure::PlanUsedUp));
    // Watching before the chips present are taken, so that no arrival falls between the two.
    const std::unique_ptr<platform::HotplugMonitor> monitor =
        platform_.backend.CreateHotplugMonitor();
    UtcClock clock;
    const StationServices services{platform_.backend.Candidates(),
                                   platform_.backend.Ports(),
                                   platform_.library,
                                   platform_.log,
                                   platform_.sleeper,
                                   shared,
                                   clock};
    const StationOrder& order = request_.order;
    // What each name's last run could not log is stored before the name's units are spoiled.
    const auto storeJournal = [&shared](const std::string& name) {
        UnitJournal(platform::RealFiles(), platform::StationJournalFile(name), shared.Address())
            .StoreWaiting(shared);
    };
    // Held while the station starts, so the main dialog can't talk to the chips at the same time.
    std::unique_lock chips(platform_.chipAccess);
    const LaunchedStation launched = StartStationNamed(
        services,
        StationLaunch{job.value, order.stationName, request_.host, request_.process,
                      order.operatorName, order.includePresent, false, order.verifyOnly, 0},
        platform::ProcessRuns, storeJournal);
    // Released before the loop, which is handed the same mutex: a std::mutex can't be locked twice
    // by one thread, and the dialog needs its turns too.
    chips.unlock();
    // Has to come before the scheduler is dereferenced below.
    if (!launched.started.Ok())
        return launched.started.status.message;
    StationScheduler& station = *launched.scheduler;
    // The name is asked of the scheduler, not taken from the order, and the journal below is
    // opened under that same name.
    Report([started = events_.started, name = station.StationName(),
            value = launched.started.value] { started(name, value); });

    UnitJournal journal(platform::RealFiles(), platform::StationJournalFile(station.StationName()),
                        shared.Address());
    const UnitServices units = services.ForUnits();
    Observer observer(*this, station, shared);
    // Declared after everything its units use, so that it waits for them first.
    platform::StationThreads threads(monitor.get());
    // The stop flag is read through a callback, and it is atomic because RequestStop may be called
    // from another thread.
    StationLoop loop(
        station, shared, units, journal, threads, observer, [this] { return stopWanted_.load(); },
        StationLoopOptions{std::nullopt, &platform_.chipAccess});
    const StationLoopEnd end = loop.Run();
    // A store failure takes precedence over a used-up plan. If a stop was requested but the plan
    // is also used up, the plan's text is returned, not the empty string.
    if (!end.storeFailure.empty())
        return end.storeFailure;
    if (station.PlanUsedUp())
        return UnitReasonText(UnitReasonCode(UnitFailure::PlanUsedUp));
    return {};
}

}  // namespace lorvane
