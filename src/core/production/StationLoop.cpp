// SPDX-License-Identifier: Apache-2.0
// The running station's loop over the platform's workers and waits.
#include "core/production/StationLoop.h"

#include <algorithm>
#include <utility>

#include "core/discovery/UsbInstanceId.h"
#include "core/form/Messages.h"
#include "core/text/Latin1.h"

namespace lorvane {

namespace {

// How long the station waits for hot-plug notices before it looks at a stop again.
constexpr std::chrono::milliseconds kIdleWait{250};
// How long it waits for the units in hand before it looks at hot-plug notices and a stop again.
constexpr std::chrono::milliseconds kBusyWait{50};

}  // namespace

// Drives one station run on the calling thread. Each turn of Run passes on a stop request, renews
// the lease when due, takes the workers' events and starts units for waiting chips, then waits for
// units or for device changes. Events go to the scheduler first and then to the observer. When the
// scheduler is done because the store cannot be reached, RideOutOutage tries to bring it back and
// the loop goes on; otherwise the run ends. The chip lock is held from enumeration until no unit
// is in hand.
StationLoop::StationLoop(StationScheduler& station, ProductionStore& store,
                         const UnitServices& units, UnitJournal& journal, StationWaits& waits,
                         StationObserver& observer, std::function<bool()> stopRequested,
                         StationLoopOptions options)
    : station_(station),
      store_(store),
      units_(units),
      journal_(journal),
      waits_(waits),
      observer_(observer),
      stopRequested_(std::move(stopRequested)),
      options_(options) {
    // Only tied to the mutex here; the first Hold locks it. Without a mutex, Hold and Release do
    // nothing.
    if (options_.chipAccess)
        chips_ = std::unique_lock(*options_.chipAccess, std::defer_lock);
}

// Run calls this every turn, also while the lock is still held from the turn before; locking an
// owned unique_lock again would throw.
void StationLoop::Hold() {
    if (chips_.mutex() && !chips_.owns_lock())
        chips_.lock();
}

void StationLoop::Release() {
    if (chips_.owns_lock())
        chips_.unlock();
}

StationLoopEnd StationLoop::Run() {
    const std::optional<std::size_t> count = options_.unitCount;
    auto lastRescan = Clock::now();
    auto lastRenewal = Clock::now();
    bool waiting = false;
    for (;;) {
        if (stopRequested_())
            station_.RequestStop();
        if (Clock::now() - lastRenewal >= std::chrono::seconds(kLeaseRenewSeconds)) {
            const StoreStatus renewed = station_.RenewLease();
            if (!renewed.Ok())
                station_.StoreFailed(renewed);
            // Restarts the interval after a failed renewal too, so the store is not asked again on
            // every turn.
            lastRenewal = Clock::now();
        }
        // The chips are the station's while it enumerates and while units are in hand.
        Hold();
        // Before NextUnit, so the scheduler knows which units have ended when it chooses the next
        // chip.
        TakeUnitEvents();
        // The limit counts units started, whatever their outcome. With a count of 3, the third
        // start leads to the stop request below, and the loop goes on until those units have
        // ended.
        while (!(count && started_ >= *count)) {
            std::optional<UnitAssignment> unit = station_.NextUnit();
            if (!unit)
                break;
            waits_.StartUnit(units_, std::move(*unit));
            ++started_;
        }
        if (count && started_ >= *count)
            station_.RequestStop();
        if (station_.UnitsInHand() > 0) {
            waiting = false;
            waits_.WaitForUnits(kBusyWait);
            TakeDeviceChanges(std::chrono::milliseconds(0));
            // Skips Release, so the chips stay locked between turns while a unit is in hand.
            continue;
        }
        Release();
        if (station_.Done()) {
            // Every unit in hand has ended. An unreachable store is waited for; a refusal or a
            // stop that was asked for ends the run.
            const std::optional<StoreStatus> failure = station_.StoreFailure();
            // Only an outage is ridden out; any other store problem ends the run, and so does a
            // stop request.
            if (failure && failure->problem == StoreProblem::EngineFailed && !stopRequested_() &&
                RideOutOutage(*failure)) {
                station_.StoreBack();
                // RideOutOutage has just renewed the lease, so the interval starts afresh.
                lastRenewal = Clock::now();
                waiting = false;
                continue;
            }
            // Keeps a more specific text that RideOutOutage or TakeUnitEvents has already set.
            if (failure && storeFailure_.empty())
                storeFailure_ = failure->message;
            break;
        }
        // Tells the observer once per idle spell, not on every 250 ms turn.
        if (!waiting)
            observer_.Waiting();
        waiting = true;
        TakeDeviceChanges(kIdleWait);
        if (!waits_.NoticesArrivals() && Clock::now() - lastRescan >= kRescanWithoutMonitor) {
            station_.RequestRescan();
            lastRescan = Clock::now();
        }
    }
    Release();
    station_.Stop();
    return StationLoopEnd{storeFailure_, pending_};
}

void StationLoop::TakeUnitEvents() {
    for (UnitEvent& event : waits_.TakeUnitEvents()) {
        // The unit is still in hand after this event; only its end reaches UnitEnded.
        if (event.kind == UnitEvent::Kind::SerialTaken) {
            station_.SerialTaken(event.result);
            observer_.Programming(event.result);
            continue;
        }
        station_.UnitEnded(event.result);
        switch (event.result.end) {
            case UnitEnd::Logged:
                observer_.UnitLogged(event.result);
                break;
            case UnitEnd::AlreadyProgrammed:
                observer_.AlreadyProgrammed(event.result);
                break;
            case UnitEnd::StoreFailed:
                // Verified (or failed with its reason) while the store was unreachable: kept in
                // the journal until the store takes it. The chip holds the serial.
                if (event.result.logPending &&
                    event.result.status.problem == StoreProblem::EngineFailed) {
                    // Counted even when the journal cannot keep the unit, since its log is still
                    // missing from the store.
                    ++pending_;
                    if (!journal_.Keep(event.result.unit))
                        storeFailure_ = MessageText(MessageId::StationUnitNotKept,
                                                    {Latin1ToUtf8(event.result.unit.serial)});
                    observer_.LogPending(event.result);
                }
                break;
        }
    }
}

// Every notice goes to the scheduler; the observer hears only of removed device interfaces. A wait
// of 0 takes just the notices already there.
void StationLoop::TakeDeviceChanges(std::chrono::milliseconds longest) {
    for (const DeviceChangeNotice& notice : waits_.WaitForDeviceChanges(longest)) {
        station_.OnDeviceChange(notice);
        if (notice.eventCode == kDeviceRemoveComplete &&
            notice.broadcast.deviceType == kDeviceTypeInterface)
            observer_.ChipRemoved(UsbDeviceIdOfInterfaceName(notice.broadcast.interfaceName));
    }
}

// Returns true only after one try in which the reconnect, the lease renewal and the journal replay
// all succeed. Returns false, with storeFailure_ set, on a stop request or a refused lease.
bool StationLoop::RideOutOutage(const StoreStatus& failure) {
    observer_.StoreUnreachable(failure);
    std::chrono::milliseconds pause = kFirstReconnectPause;
    while (!stopRequested_()) {
        const auto until = Clock::now() + pause;
        // Waits in slices of at most 250 ms, so a stop is noticed during a long pause and the
        // scheduler still gets the device changes.
        while (!stopRequested_() && Clock::now() < until)
            TakeDeviceChanges(kIdleWait);
        if (stopRequested_())
            break;
        // Doubled before the try, so each failure below leads to a longer pause: 0.5, 1, 2, 4,
        // then 8 seconds from there on.
        pause = std::min(pause * 2, kLongestReconnectPause);
        if (!store_.Reconnect().Ok())
            continue;
        const StoreStatus renewed = station_.RenewLease();
        // The store was lost again after the reconnect: one more try, not a refusal.
        if (renewed.problem == StoreProblem::EngineFailed)
            continue;
        if (!renewed.Ok()) {
            storeFailure_ = renewed.message;
            return false;
        }
        const JournalReplay replay = journal_.StoreWaiting(store_);
        if (!replay.status.Ok())
            continue;
        // Refused units no longer count as pending either. The minimum keeps the unsigned count
        // from wrapping: 2 pending and 3 replayed leave 0.
        pending_ -= std::min(pending_, replay.stored.size() + replay.refused.size());
        observer_.StoreBack(replay);
        return true;
    }
    storeFailure_ = MessageText(MessageId::StationStoppedUnreachable,
                                {std::to_string(journal_.Waiting().size())});
    return false;
}

}  // namespace lorvane
