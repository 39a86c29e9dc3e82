// SPDX-License-Identifier: Apache-2.0
// Where production jobs live: the interface the station and the commands use. One implementation
// serves an embedded file and a shared server through the same code; every method returns its
// status and never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
    // The store was made by a newer Lorvane (a higher schema version).
    NewerSchema,
    // The engine failed (cannot open, connection lost, disk full, ...): `message` says what.
    EngineFailed,
};

struct StoreStatus {
    StoreProblem problem = StoreProblem::None;
    std::string message;

    bool Ok() const { return problem == StoreProblem::None; }
};

template <typename T>
struct StoreResult {
    StoreStatus status;
    T value{};

    bool Ok() const { return status.Ok(); }
};

class ProductionStore {
  public:
    virtual ~ProductionStore() = default;

    // The store as it may be shown: the file, or the server's address without its password.
    virtual std::string Address() const = 0;

    // A new job whose counter starts at the plan's first number. JobExists for a name in use.
    virtual StoreStatus CreateJob(const JobPlan& plan, std::string_view createdAt) = 0;
    // Every job, oldest first.
    virtual StoreResult<std::vector<Job>> ListJobs() = 0;
    virtual StoreResult<Job> FindJob(std::string_view name) = 0;
    // A closed job hands out no more serials.
    virtual StoreStatus CloseJob(std::string_view name, std::string_view closedAt) = 0;

    // In one committed transaction: counts the job's counter row up by one and stores `unit` as
    // Taken with the number it took, so that no crash can hand the number out twice. Fills the
    // unit's id, serialNumber and serial. An empty value: the plan is used up (nothing stored);
    // JobClosed for a closed job.
    virtual StoreResult<std::optional<std::uint64_t>> TakeSerial(const Job& job,
                                                                 UnitRecord& unit) = 0;
    // Commits the unit's outcome: updates the Taken row of a unit with an id, or adds a unit that
    // failed before it took a serial (filling its id).
    virtual StoreStatus RecordUnit(UnitRecord& unit) = 0;
    // Marks the station's Taken units of the job Spoiled with the reason: they belong to a run of
    // the station that stopped during a unit. Returns how many.
    virtual StoreResult<std::size_t> SpoilUnconfirmed(std::int64_t jobId, std::string_view station,
                                                      std::string_view reason,
                                                      std::string_view at) = 0;

    virtual StoreResult<JobCounts> CountUnits(const Job& job) = 0;
    // The job's units in the order they were started; with `newest` above 0 only the last that
    // many, newest first.
    virtual StoreResult<std::vector<UnitRecord>> ListUnits(std::int64_t jobId,
                                                           std::size_t newest) = 0;
};

}  // namespace lorvane
