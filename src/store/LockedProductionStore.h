// SPDX-License-Identifier: Apache-2.0
// One store connection shared by the station's workers: every call runs alone, under one lock.
// A store call is short (one transaction) beside a unit's time on its chip, so the units still
// work their chips at once.
#pragma once

#include <mutex>
#include <utility>

#include "core/production/ProductionStore.h"

namespace lorvane::store {

class LockedProductionStore : public ProductionStore {
  private:
    template <typename Method, typename... Arguments>
    auto Locked(Method method, Arguments&&... arguments) const {
        const std::lock_guard guard(lock_);
        return (store_.*method)(std::forward<Arguments>(arguments)...);
    }

    ProductionStore& store_;
    mutable std::mutex lock_;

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
        return Locked(&ProductionStore::TakeSerial, job, unit);
    }
    StoreStatus RecordUnit(UnitRecord& unit) override {
        return Locked(&ProductionStore::RecordUnit, unit);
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
