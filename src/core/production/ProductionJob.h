// SPDX-License-Identifier: Apache-2.0
// A production job and its log: the stored plan (the golden profile's content, the chip family it
// is for, the serial plan), the counter of the next serial, and one unit record a chip that a
// station worked on.
//
// Texts that come from a chip or a .cfg file (chip name, firmware, profile, serial, prefix) are
// Latin-1 bytes, as the rest of the core holds them; names given by people (job, station), reasons,
// ports, instance IDs and times are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/production/SerialPlan.h"
#include "core/record/ConfigRecord.h"

namespace lorvane {

struct JobPlan {
    std::string name;
    // The family the job is for: the chip name of the profile's ChipType key.
    std::string chipName;
    // The layout the profile was saved in, which decides the serial block it must fit.
    ConfigLayout profileLayout = ConfigLayout::Full;
    // The .cfg file's bytes as they were when the job was created.
    std::string profile;
    SerialPlan serials;
};

struct Job {
    std::int64_t id = 0;
    JobPlan plan;
    // The number the next unit takes; past plan.serials.last when the plan is used up.
    std::uint64_t nextNumber = 0;
    std::string createdAt;
    // Empty while the job is open.
    std::string closedAt;

    bool Closed() const { return !closedAt.empty(); }
    bool PlanUsedUp() const { return nextNumber > plan.serials.last; }
    std::uint64_t SerialsLeft() const {
        return PlanUsedUp() ? 0 : plan.serials.last - nextNumber + 1;
    }
};

enum class UnitOutcome {
    // A serial is taken and the unit is being written; not confirmed yet.
    Taken,
    Pass,
    Fail,
    // The station stopped while the unit ran: its serial was taken and never confirmed.
    Spoiled,
    // A check of a verify-only station, which writes nothing and takes no serial: the chip holds
    // the golden profile with a serial the job passed, or (CheckFail, with the reason) it does not.
    CheckPass,
    CheckFail,
};

struct UnitOutcomeName {
    UnitOutcome outcome;
    const char* name;
};

// The outcomes as the log stores and shows them.
inline constexpr UnitOutcomeName kUnitOutcomeNames[] = {
    {UnitOutcome::Taken, "TAKEN"},
    {UnitOutcome::Pass, "PASS"},
    {UnitOutcome::Fail, "FAIL"},
    {UnitOutcome::Spoiled, "SPOILED"},
    {UnitOutcome::CheckPass, "CHECK-PASS"},
    {UnitOutcome::CheckFail, "CHECK-FAIL"},
};

constexpr const char* NameOf(UnitOutcome outcome) {
    for (const UnitOutcomeName& entry : kUnitOutcomeNames) {
        if (entry.outcome == outcome)
            return entry.name;
    }
    return "";
}

constexpr std::optional<UnitOutcome> OutcomeNamed(std::string_view name) {
    for (const UnitOutcomeName& entry : kUnitOutcomeNames) {
        if (entry.name == name)
            return entry.outcome;
    }
    return std::nullopt;
}

struct UnitRecord {
    // 0 until the store holds the unit.
    std::int64_t id = 0;
    std::int64_t jobId = 0;
    std::string station;
    // The station's run (its lease) that took the unit: only that run stores the unit's result.
    // 0 for units a run did not take (logged before version 2 of the store).
    std::int64_t runId = 0;
    // Who ran the station (--operator, the window's operator field); may be empty.
    std::string operatorName;
    // Empty when the unit failed before a serial was taken.
    std::optional<std::uint64_t> serialNumber;
    std::string serial;
    UnitOutcome outcome = UnitOutcome::Fail;
    std::string reason;
    std::string port;
    std::string instanceId;
    std::uint8_t chipType = 0;
    std::string chipName;
    std::string firmware;
    // The record as read before the write and as read back after it, as hexadecimal text; empty
    // when it was not read.
    std::string recordBefore;
    std::string recordAfter;
    std::string startedAt;
    std::string endedAt;
    // Why the line equipment's program (the label printer, the sorter) failed for the unit; empty
    // when it ran well or none is set.
    std::string hookNote;
};

// Who did something to a job, when and where: a person (the operator, else the system's user
// name), the host, the station when one did it, and the time.
struct EventOrigin {
    std::string who;
    std::string host;
    std::string station;
    std::string at;
};

enum class JobEventKind {
    Created,
    Closed,
    Reopened,
    StationStarted,
    StationStopped,
    UnitsReleased,
};

struct JobEventKindName {
    JobEventKind kind;
    const char* name;
};

// The events as the store keeps them and the report shows them.
inline constexpr JobEventKindName kJobEventKindNames[] = {
    {JobEventKind::Created, "created"},
    {JobEventKind::Closed, "closed"},
    {JobEventKind::Reopened, "reopened"},
    {JobEventKind::StationStarted, "station started"},
    {JobEventKind::StationStopped, "station stopped"},
    {JobEventKind::UnitsReleased, "units released"},
};

constexpr const char* NameOf(JobEventKind kind) {
    for (const JobEventKindName& entry : kJobEventKindNames) {
        if (entry.kind == kind)
            return entry.name;
    }
    return "";
}

constexpr std::optional<JobEventKind> JobEventKindNamed(std::string_view name) {
    for (const JobEventKindName& entry : kJobEventKindNames) {
        if (entry.name == name)
            return entry.kind;
    }
    return std::nullopt;
}

struct JobEvent {
    JobEventKind kind = JobEventKind::Created;
    EventOrigin origin;
    // What else the event says: the serials spoiled by a start or a release (Latin-1, separated
    // by ", "); empty when there is nothing.
    std::string detail;
};

// A job's units counted. A serial is spoiled when it was taken and is on no PASS unit (the write
// or verification failed, or the station stopped during the unit); it is never handed out again.
struct JobCounts {
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t spoiledSerials = 0;
    // Units whose serial is taken and whose outcome is not yet logged (a station is writing them,
    // or stopped and has not started again).
    std::size_t inProgress = 0;
    std::uint64_t left = 0;
};

}  // namespace lorvane
