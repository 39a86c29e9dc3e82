// SPDX-License-Identifier: Apache-2.0
// The station's worker thread: one unit a turn of its event loop, the chips held for the unit only.
#include "app/StationWorker.h"

#include <utility>

#include "core/production/UnitReasons.h"
#include "store/SociProductionStore.h"

namespace lorvane {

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
    StoreResult<std::vector<UnitRecord>> units = store.ListUnits(job.value.id, kListedUnits);
    if (!units.Ok()) {
        result.status = units.status;
        return result;
    }
    result.value.lastUnits = std::move(units.value);
    return result;
}

StationWorker::StationWorker(const StationPlatform& platform, StationRequest request,
                             StationEvents events, QObject& receiver)
    : platform_(platform),
      request_(std::move(request)),
      events_(std::move(events)),
      receiver_(receiver) {}

StationWorker::~StationWorker() {
    RequestStop();
    Wait();
}

void StationWorker::Start() {
    moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        this, [this] { Begin(); }, Qt::QueuedConnection);
}

void StationWorker::RequestStop() {
    if (!thread_.isRunning())
        return;
    stopWanted_ = true;
    // Taken after the unit being worked on, as the next event of the worker's loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!finished_)
                Finish({});
        },
        Qt::QueuedConnection);
}

void StationWorker::Wait() {
    thread_.wait();
}

template <typename Function>
void StationWorker::Report(Function function) {
    QMetaObject::invokeMethod(&receiver_, std::move(function), Qt::QueuedConnection);
}

void StationWorker::Begin() {
    StoreStatus opened;
    store_ =
        store::SociProductionStore::Open(request_.store, store::StoreOpening::Existing, opened);
    if (!store_)
        return Finish(opened.message);
    const StoreResult<Job> job = store_->FindJob(request_.jobName);
    if (!job.Ok())
        return Finish(job.status.message);
    if (job.value.PlanUsedUp())
        return Finish(UnitFailureFormat(UnitFailure::PlanUsedUp));
    // Watching before the chips present are taken, so that no arrival falls between the two.
    monitor_ = platform_.backend.CreateHotplugMonitor();
    station_ = std::make_unique<ProductionStation>(
        StationServices{platform_.backend.Candidates(), platform_.backend.Ports(),
                        platform_.library, platform_.log, platform_.sleeper, *store_, clock_},
        job.value,
        StationIdentity{request_.stationName, request_.host, request_.process,
                        request_.operatorName});
    StoreResult<StationStart> start;
    {
        const std::lock_guard chips(platform_.chipAccess);
        start = station_->Start(request_.includePresent);
    }
    if (!start.Ok())
        return Finish(start.status.message);
    if (monitor_) {
        notifier_ =
            std::make_unique<QSocketNotifier>(monitor_->FileDescriptor(), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this,
                [this] { OnDeviceNotification(); });
    } else {
        rescanTimer_ = std::make_unique<QTimer>();
        connect(rescanTimer_.get(), &QTimer::timeout, this, [this] {
            station_->RequestRescan();
            ScheduleWork();
        });
        rescanTimer_->start(kRescanWithoutMonitor);
    }
    leaseTimer_ = std::make_unique<QTimer>();
    connect(leaseTimer_.get(), &QTimer::timeout, this, [this] {
        const StoreStatus renewed = station_->RenewLease();
        if (!renewed.Ok() && !finished_)
            Finish(renewed.message);
    });
    leaseTimer_->start(std::chrono::seconds(kLeaseRenewSeconds));
    Report([started = events_.started, value = start.value] { started(value); });
    // The chips present now, when they are to be worked too.
    ScheduleWork();
}

void StationWorker::OnDeviceNotification() {
    for (const DeviceChangeNotice& notice : monitor_->TakeEvents())
        station_->OnDeviceChange(notice);
    ScheduleWork();
}

void StationWorker::ScheduleWork() {
    if (workScheduled_)
        return;
    workScheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { WorkNextUnit(); }, Qt::QueuedConnection);
}

void StationWorker::WorkNextUnit() {
    workScheduled_ = false;
    if (finished_)
        return;
    if (stopWanted_)
        return Finish({});
    StationStep step;
    {
        const std::lock_guard chips(platform_.chipAccess);
        step = station_->Step();
    }
    if (step.kind == StationStepKind::Idle)
        return Report([waiting = events_.waiting] { waiting(); });
    // A chip that holds the job's passed serial already gets none; the next chip may wait.
    if (step.kind == StationStepKind::AlreadyProgrammed)
        return ScheduleWork();
    if (step.kind == StationStepKind::StoreFailed)
        return Finish(step.status.message);
    const StoreResult<JobView> view = LoadJobView(*store_, request_.jobName);
    if (!view.Ok())
        return Finish(view.status.message);
    Report([logged = events_.unitLogged, unit = step.unit, value = view.value] {
        logged(unit, value);
    });
    if (station_->PlanUsedUp())
        return Finish(UnitFailureFormat(UnitFailure::PlanUsedUp));
    // More chips may have arrived together.
    ScheduleWork();
}

void StationWorker::Finish(const std::string& reason) {
    finished_ = true;
    leaseTimer_.reset();
    if (station_)
        station_->Stop();
    rescanTimer_.reset();
    notifier_.reset();
    monitor_.reset();
    station_.reset();
    store_.reset();
    Report([stopped = events_.stopped, reason] { stopped(reason); });
    // Back to the window's thread, which deletes the worker once the thread has ended.
    moveToThread(receiver_.thread());
    thread_.quit();
}

}  // namespace lorvane
