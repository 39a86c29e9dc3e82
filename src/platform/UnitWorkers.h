// SPDX-License-Identifier: Apache-2.0
// The production station's workers: each unit the scheduler hands out runs on a thread of its
// own. What the units report (a serial taken, a unit ended) waits in one mailbox until the
// station's loop takes it, so that only the loop's thread ever calls the scheduler.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "core/production/StationLoop.h"

namespace lorvane::platform {

class UnitWorkers {
  public:
    UnitWorkers() = default;
    // Waits for every unit in hand to end.
    ~UnitWorkers();
    UnitWorkers(const UnitWorkers&) = delete;
    UnitWorkers& operator=(const UnitWorkers&) = delete;

    // Runs the unit on a thread of its own; `services` must outlive it.
    void Start(const UnitServices& services, UnitAssignment assignment);
    // The events posted so far, oldest first.
    std::vector<UnitEvent> TakeEvents();
    // Returns when an event waits or after `longest`.
    void WaitForEvents(std::chrono::milliseconds longest);

  private:
    struct Worker {
        std::thread thread;
        bool done = false;
    };
    void Post(UnitEvent event);
    // Joins the threads whose unit has ended; the caller holds `lock_`.
    void JoinEnded(std::unique_lock<std::mutex>& lock);

    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<UnitEvent> events_;
    std::list<Worker> workers_;
};

}  // namespace lorvane::platform
