// SPDX-License-Identifier: Apache-2.0
// The production station: for each chip that arrives while it runs, identify it, read it, take the
// next serial from the job store in a committed transaction, write the golden profile with that
// serial, verify it by reading it back, and log the unit.
//
// The station is a plain object with no thread or wait of its own, so a shell can run it on the
// thread it likes: feed it the hot-plug notices (OnDeviceChange) and call Step until it is Idle.
// Each Step works one whole unit; a shell that is asked to stop checks between steps, so a unit
// always ends written, verified and logged.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/commands/ConfigAccess.h"
#include "core/discovery/CandidateSource.h"
#include "core/discovery/DeviceChange.h"
#include "core/discovery/DeviceDiscovery.h"
#include "core/discovery/DiscoveryServices.h"
#include "core/production/ProductionStore.h"
#include "core/production/StationClock.h"
#include "core/production/UnitReasons.h"

namespace lorvane {

struct StationServices {
    CandidateSource& candidates;
    PortOpener& ports;
    PortLibrary& library;
    DebugLog& log;
    Sleeper& sleeper;
    ProductionStore& store;
    StationClock& clock;
};

// A chip found present when the station started.
struct PresentChip {
    std::string port;
    std::string chipName;  // Latin-1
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

enum class StationStepKind {
    // No chip waits.
    Idle,
    // A chip was worked on and its unit logged.
    Unit,
    // The chip already holds the golden profile with a serial of the job that passed: it gets no
    // second serial, and nothing is logged (`unit` names the chip and, in `serial`, what it holds).
    AlreadyProgrammed,
    // The store failed or refused (the job was closed, the connection lost): the station must
    // stop. A unit whose serial was taken stays unconfirmed and is spoiled at the next start.
    StoreFailed,
};

struct StationStep {
    StationStepKind kind = StationStepKind::Idle;
    UnitRecord unit;
    StoreStatus status;
    // StoreFailed after the unit ended (verified, or failed with its reason): only its log is
    // missing, and `unit` is what is to be logged.
    bool logPending = false;
};

// The units this run of the station logged.
struct StationCounts {
    std::size_t passed = 0;
    std::size_t failed = 0;
};

// How often a shell without a hot-plug monitor has the station enumerate again.
inline constexpr std::chrono::milliseconds kRescanWithoutMonitor{1000};

class ProductionStation {
  public:
    ProductionStation(const StationServices& services, Job job, StationIdentity identity);
    ProductionStation(const ProductionStation&) = delete;
    ProductionStation& operator=(const ProductionStation&) = delete;

    // Takes the lease of the station's name (StationRunning while another run holds it), which
    // logs the units earlier runs of the name left unconfirmed as spoiled, then takes the chips
    // present now: they are left alone unless `includePresent`, which works them as arrivals.
    StoreResult<StationStart> Start(bool includePresent);
    // Renews the lease; a shell calls it every kLeaseRenewSeconds while the station runs.
    StoreStatus RenewLease();
    // Ends the lease: the name is free for the next start.
    StoreStatus Stop();

    // An arrival or removal of one of the maker's USB devices: the chips are enumerated again at
    // the next step. Other notices are ignored.
    void OnDeviceChange(const DeviceChangeNotice& notice);
    // Enumerates again at the next step, as after an arrival (for shells without hot-plug, which
    // ask for it every kRescanWithoutMonitor).
    void RequestRescan() { rescanWanted_ = true; }

    // Works the next arrived chip, if any.
    StationStep Step();
    // Programs chips that already hold the golden profile with a passed serial of the job again,
    // with a new serial (--reprogram).
    void ReprogramProgrammedChips() { reprogram_ = true; }

    // The last serial was taken: no further unit can pass.
    bool PlanUsedUp() const { return job_.PlanUsedUp(); }
    const Job& CurrentJob() const { return job_; }
    const std::string& StationName() const { return identity_.name; }
    const StationCounts& Counts() const { return counts_; }

  private:
    // Enumerates the chips; those not known yet join the queue when `queueNew`, else become
    // known. Chips that are gone are forgotten, so a chip plugged again is a new arrival.
    void Rescan(bool queueNew);
    StationStep Produce(DeviceRecord& device);
    template <typename Record>
    StationStep ProduceWith(DeviceRecord& device, UnitRecord& unit);
    template <typename... Arguments>
    StationStep Fail(UnitRecord& unit, UnitFailure failure, Arguments... arguments);
    StationStep Finish(UnitRecord& unit);

    StationServices services_;
    DeviceDiscovery discovery_;
    Job job_;
    StationIdentity identity_;
    // The lease of this run; 0 before Start.
    std::int64_t runId_ = 0;
    PortHandle portHandle_ = kInvalidPortHandle;
    std::size_t deviceCount_ = 0;
    // The chips (instance IDs without an interface number) present at the last enumeration that
    // were worked or left alone.
    std::vector<std::string> known_;
    std::deque<std::string> waiting_;
    // The IDs written chips will have when they come back under their new identity (a chip may
    // enumerate again with the vendor ID, product ID and serial just written): seen, they are
    // known, not new.
    std::vector<std::string> expected_;
    bool rescanWanted_ = false;
    bool settleWanted_ = false;
    bool reprogram_ = false;
    StationCounts counts_;
};

// The instance ID a chip of `instanceId` (USB\VID_xxxx&PID_xxxx\<serial>) has when it enumerates
// again with the vendor ID, product ID and serial just written: its USB serial number is its
// serial string. Empty unless the ID's tail is the old serial: a tail that names the bus path would
// be the next board's in the same socket too, and an interface's or a port's own ID has another
// form.
std::string InstanceIdAfterWrite(std::string_view instanceId, std::string_view oldSerial,
                                 std::uint16_t vendorId, std::uint16_t productId,
                                 std::string_view newSerial);

}  // namespace lorvane
