// SPDX-License-Identifier: Apache-2.0
// The production station off the user-interface thread: the core's station loop (StationLoop.h)
// on a thread of its own, every unit on a worker thread of its own (platform/StationThreads.h), as
// lorvane-cli runs it; every event goes to the window on the window's thread, through the shell's
// own queue (Qt's event loop, the Win32 window's messages). A stop hands out no more units, so a
// unit that has begun always ends written, verified and logged.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/production/ProductionPresenter.h"
#include "core/production/StationScheduler.h"
#include "platform/Backend.h"
#include "store/StoreAddress.h"

namespace lorvane {

// What the station runs on. The chips' services are shared with the main dialog: whoever talks
// to the chips holds `chipAccess`.
struct StationPlatform {
    platform::Backend& backend;
    PortLibrary& library;
    DebugLog& log;
    Sleeper& sleeper;
    std::mutex& chipAccess;
};

struct StationRequest {
    store::StoreAddress store;
    // The station the window's presenter ordered.
    StationOrder order;
    // What the station's lease names besides its name.
    std::string host;
    std::int64_t process = 0;
};

// What the worker reports, each on the window's thread.
struct StationEvents {
    // The station runs under its name: how many units of an earlier run were spoiled, the chips
    // left alone.
    std::function<void(const std::string&, const StationStart&)> started;
    // No chip waits to be worked (after the start, and whenever the arrived chips are done).
    std::function<void()> waiting;
    // A unit took its serial and writes the chip (the unit's serial and port are set).
    std::function<void(const UnitResult&)> programming;
    // A unit was logged, or found its chip programmed already; the job's view after it.
    std::function<void(const UnitResult&, const JobView&)> unitEnded;
    // A unit ended while the store was unreachable: it waits in the station's journal.
    std::function<void(const UnitResult&)> logPending;
    // The store cannot be reached (why), and later is back.
    std::function<void(const std::string&)> storeUnreachable;
    std::function<void()> storeBack;
    // One of the maker's chips was removed (its key, ChipKeyOf).
    std::function<void(const std::string&)> chipRemoved;
    // The station has stopped: empty after a stop that was asked for, else why (the store
    // failed, the plan is used up).
    std::function<void(const std::string&)> stopped;
};

// The events as a window's presenter takes them; `waiting` runs after the presenter's (a test may
// wait for it) and may be empty, `stopped` is the window's own.
StationEvents PresenterEvents(ProductionPresenter& presenter, std::function<void()> waiting,
                              std::function<void(const std::string&)> stopped);

class StationWorker {
  public:
    // `deliver` is called on the station's thread with each event, which it runs later on the
    // window's thread.
    StationWorker(const StationPlatform& platform, StationRequest request, StationEvents events,
                  std::function<void(std::function<void()>)> deliver);
    // Stops the station and waits for it.
    ~StationWorker();
    StationWorker(const StationWorker&) = delete;
    StationWorker& operator=(const StationWorker&) = delete;

    // Starts the thread and the station on it.
    void Start();
    // Asks the station to stop after the units in hand; `stopped` follows. Any thread.
    void RequestStop() { stopWanted_ = true; }
    // Blocks until the thread has ended (after `stopped`).
    void Wait();

  private:
    class Observer;

    // On the worker's thread: runs the station; why it stopped, empty when asked to.
    std::string RunStation();
    template <typename Function>
    void Report(Function function);

    StationPlatform platform_;
    StationRequest request_;
    StationEvents events_;
    std::function<void(std::function<void()>)> deliver_;
    std::atomic<bool> stopWanted_ = false;
    std::thread thread_;
};

}  // namespace lorvane
