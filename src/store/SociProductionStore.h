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
inline constexpr long long kSchemaVersion = 2;

// How a command opens the store.
enum class StoreOpening {
    // `job create`: a missing SQLite file or server schema is made.
    CreateWhenMissing,
    // A station and the commands that change jobs: NoStore when nothing is there.
    Existing,
    // `job list`, `job show`, `report`: nothing is written, so a read-only file serves. A store
    // of an older schema is brought up to date first when it can be written.
    ReadOnly,
};

class SociProductionStore : public ProductionStore {
  public:
    // Opens the store as `opening` says. Null with `status` set when nothing is there (NoStore),
    // the engine cannot be reached or the schema is newer.
    static std::unique_ptr<SociProductionStore> Open(const StoreAddress& address,
                                                     StoreOpening opening, StoreStatus& status);
    ~SociProductionStore() override;

    std::string Address() const override { return address_.shown; }
    StoreStatus Reconnect() override;
    StoreStatus CreateJob(const JobPlan& plan, const EventOrigin& origin) override;
    StoreResult<std::vector<Job>> ListJobs() override;
    StoreResult<Job> FindJob(std::string_view name) override;
    StoreStatus CloseJob(std::string_view name, const EventOrigin& origin) override;
    StoreStatus ReopenJob(std::string_view name, const EventOrigin& origin) override;
    StoreResult<std::vector<JobEvent>> ListEvents(std::int64_t jobId) override;
    StoreResult<StationRun> StartRun(const StationLeaseRequest& request,
                                     std::string_view spoilReason) override;
    StoreStatus RenewRun(std::int64_t runId) override;
    StoreStatus EndRun(std::int64_t runId, const EventOrigin& origin) override;
    StoreResult<SpoiledUnits> ReleaseStation(std::int64_t jobId, std::string_view station,
                                             std::string_view spoilReason,
                                             const EventOrigin& origin) override;
    StoreResult<std::optional<std::uint64_t>> TakeSerial(const Job& job, UnitRecord& unit) override;
    StoreStatus RecordUnit(UnitRecord& unit) override;
    void CommitUnitCalls(std::span<UnitStoreCall* const> calls) override;
    StoreStatus NoteHook(const UnitRecord& unit) override;
    StoreResult<bool> HoldsPassedSerial(std::int64_t jobId, std::string_view serial) override;
    StoreResult<JobCounts> CountUnits(const Job& job) override;
    StoreResult<std::vector<UnitRecord>> ListUnits(std::int64_t jobId, std::size_t newest) override;

  private:
    SociProductionStore(StoreAddress address, std::unique_ptr<soci::session> sql);
    StoreStatus Connect(bool readOnly);
    // Creates or updates the schema (when `mayWrite`), refusing a newer one. `found` says whether
    // the store held a schema before.
    StoreStatus PrepareSchema(bool mayWrite, bool mayCreate);
    // The store's clock in whole seconds, the one every lease is measured by.
    long long ClockSeconds();
    // Spoils the station's Taken units of the job and returns their serials; inside the caller's
    // transaction.
    SpoiledUnits SpoilTaken(long long jobId, const std::string& station, const std::string& reason,
                            const std::string& at);
    // One call of CommitUnitCalls inside its transaction, on the unit's copy.
    StoreStatus TakeSerialIn(const Job& job, UnitRecord& unit, std::optional<std::uint64_t>& taken);
    StoreStatus RecordUnitIn(UnitRecord& unit);
    void AddEvent(long long jobId, JobEventKind kind, const EventOrigin& origin,
                  const std::string& detail);
    // Runs `work`, turning the engine's exceptions into EngineFailed with their message (any
    // password taken out).
    template <typename Work>
    StoreStatus Guarded(Work work);

    StoreAddress address_;
    bool readOnly_ = false;
    std::unique_ptr<soci::session> sql_;
};

}  // namespace lorvane::store
