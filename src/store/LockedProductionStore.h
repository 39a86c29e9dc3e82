// SPDX-License-Identifier: Apache-2.0
// One store connection shared by the station's workers: every call runs alone, under one lock.
// A store call is short (one transaction) beside a unit's time on its chip, but each commit waits
// for the disk, and the units of a full fixture take their serials and log their results at
// nearly the same moment: so the units' TakeSerial and RecordUnit are committed in groups. The
// first caller that finds no commit under way commits its call and every call queued by then in
// one transaction; the calls that arrive meanwhile queue for the next. No call waits for a timer,
// and each returns only once its transaction is committed.
#pragma once

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "core/production/ProductionStore.h"

namespace lorvane::store {

class LockedProductionStore : public ProductionStore {
  private:
    template <typename Method, typename... Arguments>
    auto Locked(Method method, Arguments&&... arguments) const {
        const std::lock_guard guard(lock_);
        return (store_.*method)(std::forward<Arguments>(arguments)...);
    }

    // A call waiting in the queue, and whether a group has committed it.
    struct QueuedCall {
        UnitStoreCall call;
        bool committed = false;
    };

    void CommitWithOthers(QueuedCall& mine) {
        std::unique_lock queue(queueLock_);
        queued_.push_back(&mine);
        groupDone_.wait(queue, [this, &mine] { return mine.committed || !committing_; });
        if (mine.committed)
            return;
        // The call is still queued and no group is being committed: this caller commits the
        // group, its own call among it.
        committing_ = true;
        std::vector<QueuedCall*> group;
        group.swap(queued_);
        queue.unlock();
        std::vector<UnitStoreCall*> calls;
        calls.reserve(group.size());
        for (QueuedCall* const queued : group)
            calls.push_back(&queued->call);
        {
            const std::lock_guard guard(lock_);
            store_.CommitUnitCalls(calls);
        }
        queue.lock();
        for (QueuedCall* const queued : group)
            queued->committed = true;
        committing_ = false;
        queue.unlock();
        groupDone_.notify_all();
    }

    ProductionStore& store_;
    mutable std::mutex lock_;
    // The units' calls waiting for the next group; a group is committed while `committing_`.
    std::mutex queueLock_;
    std::condition_variable groupDone_;
    std::vector<QueuedCall*> queued_;
    bool committing_ = false;

  public:
    explicit LockedProductionStore(ProductionStore& store) : store_(store) {}

    std::string Address() const override { return Locked(&ProductionStore::Address); }
    StoreStatus Reconnect() override { return Locked(&ProductionStore::Reconnect); }
    StoreStatus CreateJob(const JobPlan& plan, const EventOrigin& origin) override {
        return Locked(&ProductionStore::CreateJob, plan, origin);
    }
    StoreResult<std::vector<Job>> ListJobs() override { return Locked(&ProductionStore::ListJobs); }
    StoreResult<Job> FindJob(std::string_view name) override {
        return Locked(&ProductionStore::FindJob, name);
    }
    StoreStatus CloseJob(std::string_view name, const EventOrigin& origin) override {
        return Locked(&ProductionStore::CloseJob, name, origin);
    }
    StoreStatus ReopenJob(std::string_view name, const EventOrigin& origin) override {
        return Locked(&ProductionStore::ReopenJob, name, origin);
    }
    StoreResult<std::vector<JobEvent>> ListEvents(std::int64_t jobId) override {
        return Locked(&ProductionStore::ListEvents, jobId);
    }
    StoreResult<StationRun> StartRun(const StationLeaseRequest& request,
                                     std::string_view spoilReason) override {
        return Locked(&ProductionStore::StartRun, request, spoilReason);
    }
    StoreStatus RenewRun(std::int64_t runId) override {
        return Locked(&ProductionStore::RenewRun, runId);
    }
    StoreStatus EndRun(std::int64_t runId, const EventOrigin& origin) override {
        return Locked(&ProductionStore::EndRun, runId, origin);
    }
    StoreResult<SpoiledUnits> ReleaseStation(std::int64_t jobId, std::string_view station,
                                             std::string_view spoilReason,
                                             const EventOrigin& origin) override {
        return Locked(&ProductionStore::ReleaseStation, jobId, station, spoilReason, origin);
    }
    StoreResult<std::optional<std::uint64_t>> TakeSerial(const Job& job,
                                                         UnitRecord& unit) override {
        QueuedCall queued{{UnitStoreCall::Kind::TakeSerial, &job, &unit, {}, {}}};
        CommitWithOthers(queued);
        return {queued.call.status, queued.call.taken};
    }
    StoreStatus RecordUnit(UnitRecord& unit) override {
        QueuedCall queued{{UnitStoreCall::Kind::RecordUnit, nullptr, &unit, {}, {}}};
        CommitWithOthers(queued);
        return queued.call.status;
    }
    void CommitUnitCalls(std::span<UnitStoreCall* const> calls) override {
        Locked(&ProductionStore::CommitUnitCalls, calls);
    }
    StoreStatus NoteHook(const UnitRecord& unit) override {
        return Locked(&ProductionStore::NoteHook, unit);
    }
    StoreResult<bool> HoldsPassedSerial(std::int64_t jobId, std::string_view serial) override {
        return Locked(&ProductionStore::HoldsPassedSerial, jobId, serial);
    }
    StoreResult<JobCounts> CountUnits(const Job& job) override {
        return Locked(&ProductionStore::CountUnits, job);
    }
    StoreResult<std::vector<UnitRecord>> ListUnits(std::int64_t jobId,
                                                   std::size_t newest) override {
        return Locked(&ProductionStore::ListUnits, jobId, newest);
    }
};

}  // namespace lorvane::store
