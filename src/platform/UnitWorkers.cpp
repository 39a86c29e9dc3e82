// SPDX-License-Identifier: Apache-2.0
// A thread a unit, and the mailbox of their reports.
#include "platform/UnitWorkers.h"

#include <utility>

namespace lorvane::platform {

UnitWorkers::~UnitWorkers() {
    // The workers move to a local list so that the joins run without lock_: a running unit still
    // takes it to post its Ended event. Swapping lists leaves each Worker at its address, so the
    // threads' references stay good.
    std::list<Worker> workers;
    {
        const std::lock_guard guard(lock_);
        workers.swap(workers_);
    }
    for (Worker& worker : workers)
        worker.thread.join();
}

void UnitWorkers::Start(const UnitServices& services, UnitAssignment assignment) {
    std::unique_lock guard(lock_);
    JoinEnded(guard);
    Worker& worker = workers_.emplace_back();
    // The guard is held until Start returns, so a unit that ends at once cannot set done before
    // its thread handle is stored here.
    worker.thread = std::thread([this, &services, &worker, assignment = std::move(assignment)] {
        UnitResult result = ProduceUnit(services, assignment, [this](const UnitResult& progress) {
            Post(UnitEvent{UnitEvent::Kind::SerialTaken, progress});
        });
        {
            // The event and the flag change under one lock, so whoever sees done set can also
            // count on Ended having been posted.
            const std::lock_guard done(lock_);
            events_.push_back(UnitEvent{UnitEvent::Kind::Ended, std::move(result)});
            worker.done = true;
        }
        posted_.notify_all();
    });
}

void UnitWorkers::Post(UnitEvent event) {
    {
        const std::lock_guard guard(lock_);
        events_.push_back(std::move(event));
    }
    posted_.notify_all();
}

std::vector<UnitEvent> UnitWorkers::TakeEvents() {
    std::unique_lock guard(lock_);
    // Emptied before JoinEnded, which lets go of the lock: events posted meanwhile wait for the
    // next call.
    std::vector<UnitEvent> events(std::make_move_iterator(events_.begin()),
                                  std::make_move_iterator(events_.end()));
    events_.clear();
    JoinEnded(guard);
    return events;
}

void UnitWorkers::WaitForEvents(std::chrono::milliseconds longest) {
    std::unique_lock guard(lock_);
    posted_.wait_for(guard, longest, [this] { return !events_.empty(); });
}

void UnitWorkers::JoinEnded(std::unique_lock<std::mutex>& lock) {
    std::list<Worker> ended;
    for (auto worker = workers_.begin(); worker != workers_.end();) {
        // Taken first, since splicing moves this node, and the iterator with it, into the other
        // list.
        const auto next = std::next(worker);
        if (worker->done)
            ended.splice(ended.end(), workers_, worker);
        worker = next;
    }
    // A thread that is done has only its return left; joined without the lock, which it may
    // still be leaving.
    lock.unlock();
    for (Worker& worker : ended)
        worker.thread.join();
    lock.lock();
}

}  // namespace lorvane::platform
