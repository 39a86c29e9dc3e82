// SPDX-License-Identifier: Apache-2.0
// The production station off the user-interface thread: a worker object that lives on a thread of
// its own and runs the core's scheduler on that thread's event loop; every unit it hands out runs
// on a worker thread of its own (UnitWorkers), and every result goes to the window on the window's
// thread. A stop hands out no more units, so a unit that has begun always ends written, verified
// and logged.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/production/ProductionPresenter.h"
#include "core/production/StationScheduler.h"
#include "platform/Backend.h"
#include "platform/UnitWorkers.h"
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
    // One of the maker's chips was removed (its key, ChipKeyOf).
    std::function<void(const std::string&)> chipRemoved;
    // The station has stopped: empty after a stop that was asked for, else why (the store
    // failed, the plan is used up).
    std::function<void(const std::string&)> stopped;
};

class StationWorker : public QObject {
    Q_OBJECT

  public:
    // The worker's events are delivered through `receiver`'s thread, and dropped once it is gone.
    StationWorker(const StationPlatform& platform, StationRequest request, StationEvents events,
                  QObject& receiver);
    ~StationWorker() override;

    // Starts the thread and the station on it.
    void Start();
    // Asks the station to stop after the unit it works on; `stopped` follows. Any thread.
    void RequestStop();
    // Blocks until the thread has ended (after `stopped`).
    void Wait();

  private:
    // On the worker's thread.
    void Begin();
    void OnDeviceNotification();
    void WorkNextUnits();
    void TakeUnitEvents();
    void Finish(const std::string& reason);
    void ScheduleWork();
    template <typename Function>
    void Report(Function function);

    StationPlatform platform_;
    StationRequest request_;
    StationEvents events_;
    QObject& receiver_;
    QThread thread_;
    std::atomic<bool> stopWanted_ = false;
    bool workScheduled_ = false;
    bool finished_ = false;
    UtcClock clock_;
    std::unique_ptr<ProductionStore> store_;
    // The one connection the scheduler, the job view and the units share.
    std::unique_ptr<ProductionStore> shared_;
    std::unique_lock<std::mutex> chips_;
    std::unique_ptr<StationServices> services_;
    std::unique_ptr<UnitServices> unitServices_;
    std::unique_ptr<StationScheduler> scheduler_;
    std::unique_ptr<platform::UnitWorkers> workers_;
    std::unique_ptr<platform::HotplugMonitor> monitor_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> rescanTimer_;
    // Renews the station's lease while it runs.
    std::unique_ptr<QTimer> leaseTimer_;
};

}  // namespace lorvane
