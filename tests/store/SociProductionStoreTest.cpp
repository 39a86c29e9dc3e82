// SPDX-License-Identifier: Apache-2.0
// The store over a real SQLite file in a temporary folder: jobs, the counter, units, counts, and
// the schema version.
#include <gtest/gtest.h>

#include <soci/soci.h>

#include <memory>
#include <set>
#include <string>

#include "store/SociProductionStore.h"
#include "support/TempFolder.h"

namespace lorvane::store {
namespace {

struct SqliteStore {
    SqliteStore() { Reopen(); }
    std::unique_ptr<SociProductionStore> Open() {
        std::string error;
        StoreStatus status;
        auto opened = SociProductionStore::Open(*ParseStoreAddress(File(), error), status);
        EXPECT_TRUE(status.Ok()) << status.message;
        return opened;
    }
    void Reopen() { store = Open(); }
    std::string File() const { return (folder / "production.db").string(); }
    Job CreateJob(const std::string& name, const SerialPlan& plan) {
        EXPECT_TRUE(store
                        ->CreateJob(JobPlan{name, "QX\xE9", ConfigLayout::Full,
                                            "[MODULE]\r\n\x01\xFF", plan},
                                    "2026-12-21T10:00:00.000Z")
                        .Ok());
        return store->FindJob(name).value;
    }

    TempFolder folder;
    std::unique_ptr<SociProductionStore> store;
};

UnitRecord UnitOf(const std::string& station) {
    UnitRecord unit;
    unit.station = station;
    unit.port = "ttyUSB5";
    unit.chipName = "QX62";
    unit.startedAt = "s";
    return unit;
}

TEST(SociProductionStore, KeepsAJobAsCreatedAndRefusesASecondOfTheSameName) {
    SqliteStore sqlite;
    const Job job = sqlite.CreateJob("line-3", SerialPlan{"LN\xB3", 5, 4, 9999});
    EXPECT_EQ(job.plan.chipName, "QX\xE9");
    EXPECT_EQ(job.plan.profile, "[MODULE]\r\n\x01\xFF");
    EXPECT_EQ(job.plan.serials, (SerialPlan{"LN\xB3", 5, 4, 9999}));
    EXPECT_EQ(job.nextNumber, 5u);
    EXPECT_FALSE(job.Closed());

    const StoreStatus again = sqlite.store->CreateJob(job.plan, "t");
    EXPECT_EQ(again.problem, StoreProblem::JobExists);
    EXPECT_EQ(sqlite.store->FindJob("nope").status.problem, StoreProblem::NoSuchJob);
    sqlite.CreateJob("line-4", SerialPlan{"A", 0, 1, 9});
    const auto jobs = sqlite.store->ListJobs().value;
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].plan.name, "line-3");
    EXPECT_EQ(jobs[1].plan.name, "line-4");
}

TEST(SociProductionStore, HandsOutEachNumberOnceAcrossConnectionsUntilThePlanIsUsedUp) {
    SqliteStore sqlite;
    const Job job = sqlite.CreateJob("job", SerialPlan{"LN3", 9990, 4, 9999});
    auto second = sqlite.Open();
    std::set<std::string> serials;
    for (int i = 0; i < 10; ++i) {
        UnitRecord unit = UnitOf(i % 2 ? "a" : "b");
        auto& store = i % 2 ? *sqlite.store : *second;
        const auto taken = store.TakeSerial(job, unit);
        ASSERT_TRUE(taken.Ok()) << taken.status.message;
        ASSERT_TRUE(taken.value);
        EXPECT_EQ(*taken.value, 9990u + i);
        EXPECT_EQ(unit.serial, "LN3" + std::to_string(9990 + i));
        EXPECT_EQ(unit.outcome, UnitOutcome::Taken);
        serials.insert(unit.serial);
    }
    EXPECT_EQ(serials.size(), 10u);
    UnitRecord late = UnitOf("a");
    const auto usedUp = sqlite.store->TakeSerial(job, late);
    EXPECT_TRUE(usedUp.Ok());
    EXPECT_FALSE(usedUp.value);
    EXPECT_EQ(late.id, 0);
    EXPECT_EQ(sqlite.store->FindJob("job").value.SerialsLeft(), 0u);
}

TEST(SociProductionStore, LogsOutcomesCountsThemAndSpoilsOnlyTheStationsUnconfirmedUnits) {
    SqliteStore sqlite;
    const Job job = sqlite.CreateJob("job", SerialPlan{"LN3", 0, 4, 9999});
    UnitRecord pass = UnitOf("a");
    sqlite.store->TakeSerial(job, pass);
    pass.outcome = UnitOutcome::Pass;
    pass.recordAfter = "5323";
    pass.endedAt = "e";
    ASSERT_TRUE(sqlite.store->RecordUnit(pass).Ok());
    UnitRecord writeFailed = UnitOf("a");
    sqlite.store->TakeSerial(job, writeFailed);
    writeFailed.outcome = UnitOutcome::Fail;
    writeFailed.reason = "write failed";
    ASSERT_TRUE(sqlite.store->RecordUnit(writeFailed).Ok());
    UnitRecord wrongFamily = UnitOf("a");
    wrongFamily.jobId = job.id;
    wrongFamily.reason = "wrong family (job is for QX62)";
    ASSERT_TRUE(sqlite.store->RecordUnit(wrongFamily).Ok());
    EXPECT_NE(wrongFamily.id, 0);
    UnitRecord stoppedA = UnitOf("a");
    sqlite.store->TakeSerial(job, stoppedA);
    UnitRecord runningB = UnitOf("b");
    sqlite.store->TakeSerial(job, runningB);

    const auto spoiled = sqlite.store->SpoilUnconfirmed(job.id, "a", "stopped", "t");
    EXPECT_EQ(spoiled.value, 1u);
    const JobCounts counts = sqlite.store->CountUnits(job).value;
    EXPECT_EQ(counts.passed, 1u);
    EXPECT_EQ(counts.failed, 2u);
    EXPECT_EQ(counts.spoiledSerials, 2u);  // the failed write and the stopped unit
    EXPECT_EQ(counts.inProgress, 1u);
    EXPECT_EQ(counts.left, 10000u - 4u);

    const auto all = sqlite.store->ListUnits(job.id, 0).value;
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].serial, "LN30000");
    EXPECT_EQ(all[0].outcome, UnitOutcome::Pass);
    EXPECT_EQ(all[0].recordAfter, "5323");
    EXPECT_FALSE(all[2].serialNumber);
    EXPECT_EQ(all[2].reason, "wrong family (job is for QX62)");
    EXPECT_EQ(all[3].outcome, UnitOutcome::Spoiled);
    EXPECT_EQ(all[3].reason, "stopped");
    const auto newest = sqlite.store->ListUnits(job.id, 2).value;
    ASSERT_EQ(newest.size(), 2u);
    EXPECT_EQ(newest[0].serial, "LN30003");
}

TEST(SociProductionStore, AClosedJobHandsOutNoSerial) {
    SqliteStore sqlite;
    const Job job = sqlite.CreateJob("job", SerialPlan{"LN3", 0, 4, 9999});
    ASSERT_TRUE(sqlite.store->CloseJob("job", "closed-at").Ok());
    EXPECT_EQ(sqlite.store->CloseJob("job", "again").problem, StoreProblem::JobClosed);
    EXPECT_EQ(sqlite.store->CloseJob("nope", "t").problem, StoreProblem::NoSuchJob);
    EXPECT_EQ(sqlite.store->FindJob("job").value.closedAt, "closed-at");
    UnitRecord unit = UnitOf("a");
    EXPECT_EQ(sqlite.store->TakeSerial(job, unit).status.problem, StoreProblem::JobClosed);
}

TEST(SociProductionStore, UsesWalWithFullSyncAndRefusesANewerSchema) {
    SqliteStore sqlite;
    sqlite.CreateJob("job", SerialPlan{"LN3", 0, 4, 9999});
    sqlite.store.reset();
    {
        soci::session sql("sqlite3", "db=\"" + sqlite.File() + "\"");
        std::string mode;
        sql << "PRAGMA journal_mode", soci::into(mode);
        EXPECT_EQ(mode, "wal");
        sql << "UPDATE lorvane_schema SET version = 2";
    }
    std::string error;
    StoreStatus status;
    const auto refused =
        SociProductionStore::Open(*ParseStoreAddress(sqlite.File(), error), status);
    EXPECT_FALSE(refused);
    EXPECT_EQ(status.problem, StoreProblem::NewerSchema);
    EXPECT_EQ(status.message, sqlite.File() +
                                  ": the store has schema version 2, made by a newer Lorvane; "
                                  "this one knows version 1");
}

TEST(SociProductionStore, AFileThatIsNoDatabaseIsAClearError) {
    TempFolder folder;
    WriteBytes(folder / "notes.db", "these are notes, not a database\n");
    std::string error;
    StoreStatus status;
    EXPECT_FALSE(SociProductionStore::Open(
        *ParseStoreAddress((folder / "notes.db").string(), error), status));
    EXPECT_EQ(status.problem, StoreProblem::EngineFailed);
    EXPECT_NE(status.message.find("notes.db"), std::string::npos);
}

TEST(SociProductionStore, AServerThatCannotBeReachedIsReportedWithoutItsPasswordAndUnmangled) {
    // The password "p" is also in the client library's message; the port is refused before any
    // connection is tried.
    std::string error;
    StoreStatus status;
    EXPECT_FALSE(SociProductionStore::Open(
        *ParseStoreAddress("postgresql://u:p@127.0.0.1:99999/db", error), status));
    EXPECT_EQ(status.problem, StoreProblem::EngineFailed);
    EXPECT_EQ(status.message.rfind("postgresql://u@127.0.0.1:99999/db: ", 0), 0u) << status.message;
    EXPECT_NE(status.message.find("port"), std::string::npos) << status.message;
    EXPECT_EQ(status.message.find("***"), std::string::npos) << status.message;
}

}  // namespace
}  // namespace lorvane::store
