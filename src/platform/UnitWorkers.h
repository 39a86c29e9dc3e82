// SPDX-License-Identifier: Apache-2.0
// The production station's workers: each unit the scheduler hands out runs on a thread of its
// own. What the units report (a serial taken, a unit ended) waits in one mailbox until the
// scheduler's thread takes it, so that only that thread ever calls the scheduler.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "core/production/StationUnit.h"

namespace lorvane::platform {

struct UnitEvent {
    enum class Kind { SerialTaken, Ended };
    Kind kind = Kind::Ended;
    UnitResult result;
};

class UnitWorkers {
  public:
    // `wake` is called on a worker's thread after each event it posts (a shell with an event loop
    // schedules TakeEvents there); empty for a shell that waits with WaitForEvents.
    explicit UnitWorkers(std::function<void()> wake = {});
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

    std::function<void()> wake_;
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<UnitEvent> events_;
    std::list<Worker> workers_;
};

}  // namespace lorvane::platform
