// SPDX-License-Identifier: Apache-2.0
// Where production jobs live: the interface the station and the commands use. One implementation
// serves an embedded file and a shared server through the same code; every method returns its
// status and never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/production/ProductionJob.h"

namespace lorvane {

enum class StoreProblem {
    None,
    NoSuchJob,
    JobExists,
    JobClosed,
    // Reopening a job that is open.
    JobOpen,
    // A station of that name holds a live lease on the job: `message` names its host and process.
    StationRunning,
    // The unit is no longer the run's to log: another run spoiled it after this run's lease
    // expired, or it was logged already.
    UnitNotOwned,
    // The run's lease was ended by another start of the station's name after it expired.
    LeaseLost,
    // The store was made by a newer Lorvane (a higher schema version).
    NewerSchema,
    // The store has an older schema and was opened read-only, so it cannot be brought up to date.
    SchemaOutdated,
    // Nothing is at the address: the file does not exist, or the server holds no store.
    NoStore,
    // The engine failed (cannot open, connection lost, disk full, ...): `message` says what.
    EngineFailed,
};

struct StoreStatus {
    StoreProblem problem = StoreProblem::None;
    std::string message;

    bool Ok() const { return problem == StoreProblem::None; }
};

// A station run's claim on its name within a job, renewed while it runs.
struct StationLeaseRequest {
    std::int64_t jobId = 0;
    std::string station;
    std::string host;
    std::int64_t process = 0;
    std::string operatorName;
    std::string at;
    // A process of this host known to have ended: a lease it holds counts as expired, so that a
    // station killed on this host starts again at once instead of after kLeaseSeconds. 0: none.
    std::int64_t endedProcess = 0;
};

// How long a lease lives without being renewed, and how often a running station renews it.
inline constexpr long long kLeaseSeconds = 15;
inline constexpr long long kLeaseRenewSeconds = 3;

// Units whose serials were spoiled because their run ended without logging them.
struct SpoiledUnits {
    std::vector<std::string> serials;  // Latin-1, in the order they were taken
};

struct StationRun {
    // The lease's id: it goes with every unit the run takes.
    std::int64_t runId = 0;
    // The units that earlier runs of the name left TAKEN, now SPOILED.
    SpoiledUnits spoiled;
    // When refused with StationRunning: the host and process of the live lease.
    std::string holderHost;
    std::int64_t holderProcess = 0;
};

template <typename T>
struct StoreResult {
    StoreStatus status;
    T value{};

    bool Ok() const { return status.Ok(); }
};

// One unit's TakeSerial or RecordUnit among others committed together (CommitUnitCalls).
struct UnitStoreCall {
    enum class Kind { TakeSerial, RecordUnit };
    Kind kind = Kind::RecordUnit;
    // TakeSerial's job.
    const Job* job = nullptr;
    UnitRecord* unit = nullptr;
    // Set by the store: what the call alone returns (TakeSerial's number in `taken`).
    StoreStatus status;
    std::optional<std::uint64_t> taken;
};

class ProductionStore {
  public:
    virtual ~ProductionStore() = default;

    // The store as it may be shown: the file, or the server's address without its password.
    virtual std::string Address() const = 0;
    // Opens a new connection in place of one the engine lost (a server restarted); EngineFailed
    // while the store is still unreachable.
    virtual StoreStatus Reconnect() = 0;

    // A new job whose counter starts at the plan's first number, with its Created event.
    // JobExists for a name in use.
    virtual StoreStatus CreateJob(const JobPlan& plan, const EventOrigin& origin) = 0;
    // Every job, oldest first.
    virtual StoreResult<std::vector<Job>> ListJobs() = 0;
    virtual StoreResult<Job> FindJob(std::string_view name) = 0;
    // A closed job hands out no more serials; a reopened one does again, from where it stopped.
    virtual StoreStatus CloseJob(std::string_view name, const EventOrigin& origin) = 0;
    virtual StoreStatus ReopenJob(std::string_view name, const EventOrigin& origin) = 0;
    // The job's events, oldest first.
    virtual StoreResult<std::vector<JobEvent>> ListEvents(std::int64_t jobId) = 0;

    // Starts a run of the station's name: refused with StationRunning while another run of the
    // name holds a live lease on the job (renewed within kLeaseSeconds by the store's clock).
    // Otherwise, in one transaction, ends the name's expired leases, spoils the units they left
    // Taken (with `spoilReason`), stores the new lease and the StationStarted event.
    virtual StoreResult<StationRun> StartRun(const StationLeaseRequest& request,
                                             std::string_view spoilReason) = 0;
    // Renews the run's lease; LeaseLost when another start ended it.
    virtual StoreStatus RenewRun(std::int64_t runId) = 0;
    // Ends the run's lease, with the StationStopped event.
    virtual StoreStatus EndRun(std::int64_t runId, const EventOrigin& origin) = 0;
    // Spoils the units the name's ended or expired runs left Taken, for a name that will not
    // start again; StationRunning while a run of the name is live. Stores the UnitsReleased event.
    virtual StoreResult<SpoiledUnits> ReleaseStation(std::int64_t jobId, std::string_view station,
                                                     std::string_view spoilReason,
                                                     const EventOrigin& origin) = 0;

    // In one committed transaction: counts the job's counter row up by one and stores `unit` as
    // Taken with the number it took and its run, so that no crash can hand the number out twice.
    // Fills the unit's id, serialNumber and serial. An empty value: the plan is used up (nothing
    // stored); JobClosed for a closed job; LeaseLost when the unit's run was ended.
    virtual StoreResult<std::optional<std::uint64_t>> TakeSerial(const Job& job,
                                                                 UnitRecord& unit) = 0;
    // Commits the unit's outcome: updates the unit's row only while it is Taken by the unit's run
    // (UnitNotOwned otherwise), or adds a unit that failed before it took a serial (filling its
    // id).
    virtual StoreStatus RecordUnit(UnitRecord& unit) = 0;
    // Several units' TakeSerial and RecordUnit in one transaction with one commit, so that units
    // that end at once wait for the disk once: each call has the effect and the result it has
    // alone (a refusal changes nothing), and changes its unit only once everything is committed.
    // When the engine fails, nothing is committed and every call has the failure.
    virtual void CommitUnitCalls(std::span<UnitStoreCall* const> calls) = 0;
    // Stores the unit's hookNote on its row, for the unit's run.
    virtual StoreStatus NoteHook(const UnitRecord& unit) = 0;
    // Whether the job holds a PASS unit of the serial (Latin-1): a chip that carries it was
    // programmed and verified by the job.
    virtual StoreResult<bool> HoldsPassedSerial(std::int64_t jobId, std::string_view serial) = 0;

    virtual StoreResult<JobCounts> CountUnits(const Job& job) = 0;
    // The job's units in the order they were started; with `newest` above 0 only the last that
    // many, newest first.
    virtual StoreResult<std::vector<UnitRecord>> ListUnits(std::int64_t jobId,
                                                           std::size_t newest) = 0;
};

}  // namespace lorvane
