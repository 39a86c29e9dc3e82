// SPDX-License-Identifier: Apache-2.0
// The running station's loop, one for lorvane-cli and the windows: it hands every waiting chip to
// a worker of its own, takes the units' results, waits for hot-plug notices and renews the
// station's lease; it rides out a store that cannot be reached (no chip is started meanwhile; the
// units that ended meanwhile wait in the journal; the store is tried again with a growing pause);
// and it stops when asked, after a number of units, at the end of the plan or when the store
// refuses, each time after the units in hand. The threads and the waits are the platform's
// (StationWaits); what the station does is told to a StationObserver on the loop's thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/discovery/DeviceChange.h"
#include "core/production/StationScheduler.h"
#include "core/production/UnitJournal.h"

namespace lorvane {

// What a unit's worker reports: its serial taken, its end.
struct UnitEvent {
    enum class Kind { SerialTaken, Ended };
    Kind kind = Kind::Ended;
    UnitResult result;
};

// The workers and the waits a station runs on.
class StationWaits {
  public:
    virtual ~StationWaits() = default;
    // Runs the unit on a worker of its own; `services` outlive it.
    virtual void StartUnit(const UnitServices& services, UnitAssignment unit) = 0;
    // The units' events so far, oldest first.
    virtual std::vector<UnitEvent> TakeUnitEvents() = 0;
    // Returns when a unit's event waits, or after `longest`.
    virtual void WaitForUnits(std::chrono::milliseconds longest) = 0;
    // The hot-plug notices that come within `longest` (those waiting already, at once).
    virtual std::vector<DeviceChangeNotice> WaitForDeviceChanges(
        std::chrono::milliseconds longest) = 0;
    // Whether arrivals are noticed; without it the chips are enumerated again every
    // kRescanWithoutMonitor.
    virtual bool NoticesArrivals() const = 0;
};

// What the station tells its shell, on the loop's thread. Each does nothing unless overridden.
class StationObserver {
  public:
    virtual ~StationObserver() = default;
    // No unit is in hand: the station waits for chips (after the start, and whenever the chips
    // that arrived are done).
    virtual void Waiting() {}
    // A unit took its serial and writes its chip.
    virtual void Programming(const UnitResult& /*progress*/) {}
    // A unit was logged; the shell may note its line equipment's failure on it (hookNote).
    virtual void UnitLogged(UnitResult& /*result*/) {}
    // The chip already holds the golden profile with a serial of the job that passed.
    virtual void AlreadyProgrammed(const UnitResult& /*result*/) {}
    // A unit ended while the store was unreachable: it waits in the journal.
    virtual void LogPending(const UnitResult& /*result*/) {}
    virtual void StoreUnreachable(const StoreStatus& /*failure*/) {}
    // The store is back and took the journal's units.
    virtual void StoreBack(const JournalReplay& /*replay*/) {}
    // One of the maker's chips was removed (its key, ChipKeyOf).
    virtual void ChipRemoved(const std::string& /*chipKey*/) {}
};

// The pauses between two tries to reach the store again.
inline constexpr std::chrono::milliseconds kFirstReconnectPause{500};
inline constexpr std::chrono::milliseconds kLongestReconnectPause{8000};

struct StationLoopOptions {
    // Stop after this many units; empty: no limit.
    std::optional<std::size_t> unitCount;
    // Held while the station enumerates and while units are in hand, so that another user of
    // the chips (the main dialog) has them only while the station waits; null: nobody else.
    std::mutex* chipAccess = nullptr;
};

struct StationLoopEnd {
    // Why the station stopped when the store failed or refused; empty otherwise.
    std::string storeFailure;
    // The units shown as ended whose log still waits in the journal.
    std::size_t logPending = 0;
};

class StationLoop {
  public:
    // `store` is the connection the scheduler and the units share; `stopRequested` is asked at
    // every turn of the loop.
    StationLoop(StationScheduler& station, ProductionStore& store, const UnitServices& units,
                UnitJournal& journal, StationWaits& waits, StationObserver& observer,
                std::function<bool()> stopRequested, StationLoopOptions options = {});

    // Runs the started station until it is done, then ends its lease.
    StationLoopEnd Run();

  private:
    using Clock = std::chrono::steady_clock;

    void TakeUnitEvents();
    void TakeDeviceChanges(std::chrono::milliseconds longest);
    bool RideOutOutage(const StoreStatus& failure);
    void Hold();
    void Release();

    StationScheduler& station_;
    ProductionStore& store_;
    const UnitServices& units_;
    UnitJournal& journal_;
    StationWaits& waits_;
    StationObserver& observer_;
    std::function<bool()> stopRequested_;
    StationLoopOptions options_;
    std::unique_lock<std::mutex> chips_;
    std::size_t started_ = 0;
    std::size_t pending_ = 0;
    std::string storeFailure_;
};

}  // namespace lorvane
