// SPDX-License-Identifier: Apache-2.0
// The production store over SOCI: one schema and one code path for the embedded SQLite file and a
// shared PostgreSQL server. SOCI's exceptions stop here and become statuses.
#pragma once

#include <memory>

#include "core/production/ProductionStore.h"
#include "store/StoreAddress.h"

namespace soci {
class session;
}

namespace lorvane::store {

// The schema version this program creates and understands. A store of a higher version was made
// by a newer Lorvane and is refused; a lower one is brought up to date when opened.
inline constexpr long long kSchemaVersion = 1;

class SociProductionStore : public ProductionStore {
  public:
    // Opens the store, creating the SQLite file or the schema when missing. Null with `status`
    // set when the engine cannot be reached or the schema is newer.
    static std::unique_ptr<SociProductionStore> Open(const StoreAddress& address,
                                                     StoreStatus& status);
    ~SociProductionStore() override;

    std::string Address() const override { return address_.shown; }
    StoreStatus CreateJob(const JobPlan& plan, std::string_view createdAt) override;
    StoreResult<std::vector<Job>> ListJobs() override;
    StoreResult<Job> FindJob(std::string_view name) override;
    StoreStatus CloseJob(std::string_view name, std::string_view closedAt) override;
    StoreResult<std::optional<std::uint64_t>> TakeSerial(const Job& job, UnitRecord& unit) override;
    StoreStatus RecordUnit(UnitRecord& unit) override;
    StoreResult<std::size_t> SpoilUnconfirmed(std::int64_t jobId, std::string_view station,
                                              std::string_view reason,
                                              std::string_view at) override;
    StoreResult<JobCounts> CountUnits(const Job& job) override;
    StoreResult<std::vector<UnitRecord>> ListUnits(std::int64_t jobId, std::size_t newest) override;

  private:
    SociProductionStore(StoreAddress address, std::unique_ptr<soci::session> sql);
    StoreStatus PrepareSchema();
    // Runs `work`, turning the engine's exceptions into EngineFailed with their message (any
    // password taken out).
    template <typename Work>
    StoreStatus Guarded(Work work);

    StoreAddress address_;
    std::unique_ptr<soci::session> sql_;
};

}  // namespace lorvane::store
