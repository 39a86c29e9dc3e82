// SPDX-License-Identifier: Apache-2.0
// The station's worker thread: one unit a turn of its event loop, the chips held for the unit only.
#include "app/StationWorker.h"

#include <utility>

#include "core/discovery/UsbInstanceId.h"
#include "core/production/StationNaming.h"
#include "core/production/UnitReasons.h"
#include "platform/ProcessRuns.h"
#include "store/LockedProductionStore.h"
#include "store/SociProductionStore.h"

namespace lorvane {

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
                WorkNextUnits();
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
    shared_ = std::make_unique<store::LockedProductionStore>(*store_);
    const StoreResult<Job> job = shared_->FindJob(request_.order.jobName);
    if (!job.Ok())
        return Finish(job.status.message);
    if (job.value.PlanUsedUp())
        return Finish(UnitReasonText(UnitReasonCode(UnitFailure::PlanUsedUp)));
    // Watching before the chips present are taken, so that no arrival falls between the two.
    monitor_ = platform_.backend.CreateHotplugMonitor();
    services_ = std::make_unique<StationServices>(
        StationServices{platform_.backend.Candidates(), platform_.backend.Ports(),
                        platform_.library, platform_.log, platform_.sleeper, *shared_, clock_});
    unitServices_ = std::make_unique<UnitServices>(services_->ForUnits());
    const StationOrder& order = request_.order;
    chips_ = std::unique_lock(platform_.chipAccess);
    LaunchedStation launched = StartStationNamed(
        *services_,
        StationLaunch{job.value, order.stationName, request_.host, request_.process,
                      order.operatorName, order.includePresent, false, order.verifyOnly, 0},
        platform::ProcessRuns, {});
    chips_.unlock();
    scheduler_ = std::move(launched.scheduler);
    const StoreResult<StationStart>& start = launched.started;
    if (!start.Ok())
        return Finish(start.status.message);
    workers_ = std::make_unique<platform::UnitWorkers>([this] {
        QMetaObject::invokeMethod(
            this, [this] { ScheduleWork(); }, Qt::QueuedConnection);
    });
    if (monitor_) {
        notifier_ =
            std::make_unique<QSocketNotifier>(monitor_->FileDescriptor(), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this,
                [this] { OnDeviceNotification(); });
    } else {
        rescanTimer_ = std::make_unique<QTimer>();
        connect(rescanTimer_.get(), &QTimer::timeout, this, [this] {
            scheduler_->RequestRescan();
            ScheduleWork();
        });
        rescanTimer_->start(kRescanWithoutMonitor);
    }
    leaseTimer_ = std::make_unique<QTimer>();
    connect(leaseTimer_.get(), &QTimer::timeout, this, [this] {
        const StoreStatus renewed = scheduler_->RenewLease();
        if (!renewed.Ok() && !finished_) {
            // No further units; the ones in hand end first.
            scheduler_->StoreFailed(renewed);
            ScheduleWork();
        }
    });
    leaseTimer_->start(std::chrono::seconds(kLeaseRenewSeconds));
    Report([started = events_.started, name = scheduler_->StationName(), value = start.value] {
        started(name, value);
    });
    // The chips present now, when they are to be worked too.
    ScheduleWork();
}

void StationWorker::OnDeviceNotification() {
    for (const DeviceChangeNotice& notice : monitor_->TakeEvents()) {
        scheduler_->OnDeviceChange(notice);
        if (notice.eventCode == kDeviceRemoveComplete &&
            notice.broadcast.deviceType == kDeviceTypeInterface)
            Report([removed = events_.chipRemoved,
                    key = UsbDeviceIdOfInterfaceName(notice.broadcast.interfaceName)] {
                removed(key);
            });
    }
    ScheduleWork();
}

void StationWorker::ScheduleWork() {
    if (workScheduled_)
        return;
    workScheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { WorkNextUnits(); }, Qt::QueuedConnection);
}

void StationWorker::TakeUnitEvents() {
    for (platform::UnitEvent& event : workers_->TakeEvents()) {
        if (event.kind == platform::UnitEvent::Kind::SerialTaken) {
            scheduler_->SerialTaken(event.result);
            Report([programming = events_.programming, result = event.result] {
                programming(result);
            });
            continue;
        }
        scheduler_->UnitEnded(event.result);
        if (event.result.end == UnitEnd::StoreFailed)
            continue;
        const StoreResult<JobView> view = LoadJobView(*shared_, request_.order.jobName);
        if (!view.Ok()) {
            // Taken as a store failure: no further units, the ones in hand end.
            scheduler_->StoreFailed(view.status);
            continue;
        }
        Report([ended = events_.unitEnded, result = event.result, value = view.value] {
            ended(result, value);
        });
    }
}

void StationWorker::WorkNextUnits() {
    workScheduled_ = false;
    if (finished_)
        return;
    if (stopWanted_)
        scheduler_->RequestStop();
    // The chips are the station's while it enumerates and while units are in hand; the main
    // dialog has them (its tree follows the arrivals) while the station waits for chips.
    if (!chips_.owns_lock())
        chips_.lock();
    TakeUnitEvents();
    while (std::optional<UnitAssignment> unit = scheduler_->NextUnit())
        workers_->Start(*unitServices_, std::move(*unit));
    if (scheduler_->UnitsInHand() == 0)
        chips_.unlock();
    if (scheduler_->Done()) {
        if (scheduler_->StoreFailure())
            return Finish(scheduler_->StoreFailure()->message);
        if (scheduler_->PlanUsedUp())
            return Finish(UnitReasonText(UnitReasonCode(UnitFailure::PlanUsedUp)));
        return Finish({});
    }
    if (scheduler_->UnitsInHand() == 0)
        Report([waiting = events_.waiting] { waiting(); });
}

void StationWorker::Finish(const std::string& reason) {
    finished_ = true;
    leaseTimer_.reset();
    // Every unit has ended by now; the threads are joined before what they use goes.
    workers_.reset();
    if (scheduler_)
        scheduler_->Stop();
    rescanTimer_.reset();
    notifier_.reset();
    monitor_.reset();
    scheduler_.reset();
    unitServices_.reset();
    services_.reset();
    shared_.reset();
    store_.reset();
    if (chips_.owns_lock())
        chips_.unlock();
    Report([stopped = events_.stopped, reason] { stopped(reason); });
    // Back to the window's thread, which deletes the worker once the thread has ended.
    moveToThread(receiver_.thread());
    thread_.quit();
}

}  // namespace lorvane
