// SPDX-License-Identifier: Apache-2.0
// The production station's scheduler: it takes the hot-plug notices, enumerates the chips, keeps
// which were worked, which wait and which are in hand, and hands each waiting chip out as a unit
// (StationUnit.h) with copies of all the unit needs. Units run on the shell's workers, several at
// once; the scheduler itself has no thread or wait of its own and is called from one thread: the
// shell feeds it notices, asks NextUnit for work, and gives it each unit's result.
//
// Stopping hands out no more units; the units in hand end written, verified and logged.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/discovery/CandidateSource.h"
#include "core/discovery/DeviceChange.h"
#include "core/discovery/DeviceDiscovery.h"
#include "core/discovery/DiscoveryServices.h"
#include "core/production/ProductionStore.h"
#include "core/production/StationClock.h"
#include "core/production/StationUnit.h"

namespace lorvane {

struct StationServices {
    CandidateSource& candidates;
    PortOpener& ports;
    PortLibrary& library;
    DebugLog& log;
    Sleeper& sleeper;
    ProductionStore& store;
    StationClock& clock;

    UnitServices ForUnits() const { return UnitServices{ports, library, store, clock}; }
};

// A chip found present when the station started.
struct PresentChip {
    std::string port;
    std::string chipName;  // Latin-1; empty when no port opened
    std::string instanceId;
};

// Who the station is: its name within the job, and the host, process and operator its lease
// names.
struct StationIdentity {
    std::string name;
    std::string host;
    std::int64_t process = 0;
    std::string operatorName;
    // A process of this host that ended while holding the name (StationLeaseRequest).
    std::int64_t endedProcess = 0;
};

struct StationStart {
    // Units that earlier runs of this station's name left unconfirmed, now logged as spoiled.
    SpoiledUnits spoiled;
    // When refused with StationRunning: who holds the name.
    std::string holderHost;
    std::int64_t holderProcess = 0;
    std::vector<PresentChip> present;
};

// The units this run of the station logged.
struct StationCounts {
    std::size_t passed = 0;
    std::size_t failed = 0;
};

// How often a shell without a hot-plug monitor has the station enumerate again.
inline constexpr std::chrono::milliseconds kRescanWithoutMonitor{1000};

class StationScheduler {
  public:
    // At most `unitsAtOnce` units in hand at a time; 0: every chip present.
    StationScheduler(const StationServices& services, Job job, StationIdentity identity,
                     std::size_t unitsAtOnce = 0);
    StationScheduler(const StationScheduler&) = delete;
    StationScheduler& operator=(const StationScheduler&) = delete;

    // Takes the lease of the station's name (StationRunning while another run holds it), which
    // logs the units earlier runs of the name left unconfirmed as spoiled, then takes the chips
    // present now: they are left alone unless `includePresent`, which works them as arrivals.
    StoreResult<StationStart> Start(bool includePresent);
    // Renews the lease; a shell calls it every kLeaseRenewSeconds while the station runs.
    StoreStatus RenewLease();
    // Ends the lease: the name is free for the next start. Called once no unit is in hand.
    StoreStatus Stop();

    // An arrival or removal of one of the maker's USB devices: the chips are enumerated again at
    // the next NextUnit. Other notices are ignored.
    void OnDeviceChange(const DeviceChangeNotice& notice);
    // Enumerates again at the next NextUnit, as after an arrival (for shells without hot-plug,
    // which ask for it every kRescanWithoutMonitor).
    void RequestRescan() { rescanWanted_ = true; }

    // The next arrived chip to work, when one waits, the station is not stopping and the limit of
    // units at once allows; enumerates first when asked to. The chip is in hand until UnitEnded.
    std::optional<UnitAssignment> NextUnit();
    // A unit in hand took its serial: the identity the chip will come back with is known.
    void SerialTaken(const UnitResult& progress);
    // A unit in hand has ended. A store failure stops the station; a chip the store's failure
    // left unwritten waits again for the store's return.
    void UnitEnded(const UnitResult& result);
    // The store failed outside a unit (the lease, the shell's own reads): the station stops as
    // after a unit's store failure.
    void StoreFailed(const StoreStatus& status);
    // The store is reachable again after a failure: units are handed out again.
    void StoreBack() { storeFailure_.reset(); }
    // Programs chips that already hold the golden profile with a passed serial of the job again,
    // with a new serial (--reprogram).
    void ReprogramProgrammedChips() { reprogram_ = true; }
    // Checks each chip against the golden profile and the store instead of programming it
    // (--verify-only).
    void VerifyOnly() { verifyOnly_ = true; }

    // No further units are handed out.
    void RequestStop() { stopWanted_ = true; }
    // Stopping (asked, the plan used up, the store failed) and no unit in hand: the run is over.
    bool Done() const { return Stopping() && inHand_.empty(); }
    bool Stopping() const { return stopWanted_ || storeFailure_ || PlanUsedUp(); }
    std::size_t UnitsInHand() const { return inHand_.size(); }
    // The first store failure of the run.
    const std::optional<StoreStatus>& StoreFailure() const { return storeFailure_; }

    // The last serial was taken: no further unit can pass.
    bool PlanUsedUp() const { return job_.PlanUsedUp(); }
    const Job& CurrentJob() const { return job_; }
    const std::string& StationName() const { return identity_.name; }
    const StationCounts& Counts() const { return counts_; }

  private:
    // Enumerates the chips; those not known yet join the queue when `queueNew`, else become
    // known. Chips that are gone are forgotten, so a chip plugged again is a new arrival.
    void Rescan(bool queueNew);
    bool MayHandOut() const;

    StationServices services_;
    DeviceDiscovery discovery_;
    Job job_;
    StationIdentity identity_;
    // The lease of this run; 0 before Start.
    std::int64_t runId_ = 0;
    std::size_t unitsAtOnce_;
    std::vector<DeviceRecord> devices_;
    // The chips (keys, ChipKeyOf) present at the last enumeration that were worked or left alone.
    std::vector<std::string> known_;
    std::deque<std::string> waiting_;
    std::vector<std::string> inHand_;
    // Chips in hand whose removal was noticed.
    std::vector<std::string> removedInHand_;
    // The keys written chips will have when they come back under their new identity (a chip may
    // enumerate again with the vendor ID, product ID and serial just written): seen, they are
    // known, not new.
    std::vector<std::string> expected_;
    bool rescanWanted_ = false;
    bool settleWanted_ = false;
    bool reprogram_ = false;
    bool verifyOnly_ = false;
    bool stopWanted_ = false;
    std::optional<StoreStatus> storeFailure_;
    StationCounts counts_;
};

}  // namespace lorvane
