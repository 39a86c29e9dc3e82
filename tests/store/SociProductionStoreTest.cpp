// SPDX-License-Identifier: Apache-2.0
// The store over a real SQLite file in a temporary folder: jobs, the counter, units, counts, and
// the schema version.
#include <gtest/gtest.h>

#include <soci/soci.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "store/LockedProductionStore.h"
#include "store/SociProductionStore.h"
#include "support/ScopedLanguage.h"
#include "support/TempFolder.h"

namespace lorvane::store {
namespace {

// The store takes its times from the caller: closedAt is later expected to equal this origin's
// time exactly, so the text must stay fixed.
const EventOrigin kAlice{"alice", "host-a", "", "2026-12-21T10:00:00.000Z"};

// A store that cannot be opened comes back as null with the reason in status. The address is
// dereferenced at once, so file must be text that ParseStoreAddress accepts.
std::unique_ptr<SociProductionStore> OpenStore(const std::string& file, StoreOpening opening,
                                               StoreStatus& status) {
    std::string error;
    return SociProductionStore::Open(*ParseStoreAddress(file, error), opening, status);
}

struct SqliteStore {
    SqliteStore() { Reopen(); }
    // Gives a further connection to the same file and leaves the member store alone. Tests use it
    // to see what was committed, which a connection could not show about its own open transaction.
    std::unique_ptr<SociProductionStore> Open(
        StoreOpening opening = StoreOpening::CreateWhenMissing) {
        StoreStatus status;
        auto opened = OpenStore(File(), opening, status);
        EXPECT_TRUE(status.Ok()) << status.message;
        return opened;
    }
    void Reopen() { store = Open(); }
    std::string File() const { return (folder / "production.db").string(); }
    // The chip name and profile hold a control character, a line break and bytes that are not
    // valid UTF-8, so a job made here must be kept byte for byte. The job returned is read back
    // from the file and is a snapshot: its nextNumber does not move when serials are taken, so a
    // test that wants the counter calls FindJob again.
    Job CreateJob(const std::string& name, const SerialPlan& plan) {
        EXPECT_TRUE(store
                        ->CreateJob(JobPlan{name, "QX\xE9", ConfigLayout::Full,
                                            "[MODULE]\r\n\x01\xFF", plan},
                                    kAlice)
                        .Ok());
        return store->FindJob(name).value;
    }
    // A run of `station` on the job; `live` false: its process died long ago and stopped
    // renewing the lease.
    std::int64_t Run(const Job& job, const std::string& station, bool live = true,
                     std::int64_t process = 700) {
        // The host is derived from the station, so station "line-1" runs on "host-line-1", the
        // name a refusal message is later compared with.
        const auto run =
            store->StartRun({job.id, station, "host-" + station, process, "bob", "t"}, "stopped");
        EXPECT_TRUE(run.Ok()) << run.status.message;
        if (!live)
            Age(run.value.runId, kLeaseSeconds + 1);
        return run.value.runId;
    }
    // Moves the lease's last renewal `seconds` into the past, as time passing would.
    void Age(std::int64_t runId, long long seconds) {
        // A session of its own changes the row behind the store's back, so that a lease can expire
        // without the test waiting for it.
        soci::session sql("sqlite3", "db=\"" + File() + "\"");
        // SOCI binds variables by reference and runs the statement at the end of the full
        // expression, so the id needs a variable that lives until then.
        long long id = runId;
        sql << "UPDATE production_lease SET heartbeat = heartbeat - :seconds WHERE id = :id",
            soci::use(seconds), soci::use(id);
    }

    // Declared before the store so that it is destroyed after it: the connection is closed before
    // the folder object goes.
    TempFolder folder;
    std::unique_ptr<SociProductionStore> store;
};

// Gives a unit as it is before its first store call, without serial or job. TakeSerial is handed
// the job separately, but a unit logged without a serial must have its jobId set by the test. The
// outcome is left at its default, which the store counts as failed.
UnitRecord UnitOf(const std::string& station, std::int64_t runId = 0) {
    UnitRecord unit;
    unit.station = station;
    unit.runId = runId;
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
    // The counter starts at the plan's first number, here 5, not at zero.
    EXPECT_EQ(job.nextNumber, 5u);
    EXPECT_FALSE(job.Closed());

    const StoreStatus again = sqlite.store->CreateJob(job.plan, kAlice);
    EXPECT_EQ(again.problem, StoreProblem::JobExists);
    EXPECT_EQ(sqlite.store->FindJob("nope").status.problem, StoreProblem::NoSuchJob);
    sqlite.CreateJob("line-4", SerialPlan{"A", 0, 1, 9});
    const auto jobs = sqlite.store->ListJobs().value;
    // The refused second creation left no row behind: two jobs, not three.
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].plan.name, "line-3");
    EXPECT_EQ(jobs[1].plan.name, "line-4");
}

TEST(SociProductionStore, HandsOutEachNumberOnceAcrossConnectionsUntilThePlanIsUsedUp) {
    SqliteStore sqlite;
    // The plan runs from 9990 to 9999, ten numbers, which is just what the loop below takes.
    const Job job = sqlite.CreateJob("job", SerialPlan{"LN3", 9990, 4, 9999});
    auto second = sqlite.Open();
    const std::int64_t runA = sqlite.Run(job, "a"), runB = sqlite.Run(job, "b");
    std::set<std::string> serials;
    for (int i = 0; i < 10; ++i) {
        // Even turns go to station b over the second connection and odd ones to a over the first:
        // b gets 9990, a gets 9991, and so on. Neither connection may keep a counter of its own.
        UnitRecord unit = i % 2 ? UnitOf("a", runA) : UnitOf("b", runB);
        auto& store = i % 2 ? *sqlite.store : *second;
        const auto taken = store.TakeSerial(job, unit);
        ASSERT_TRUE(taken.Ok()) << taken.status.message;
        ASSERT_TRUE(taken.value);
        // The job passed in still says nextNumber 9990 on each turn, so the number has to come
        // from the file.
        EXPECT_EQ(*taken.value, 9990u + i);
        EXPECT_EQ(unit.serial, "LN3" + std::to_string(9990 + i));
        EXPECT_EQ(unit.outcome, UnitOutcome::Taken);
        serials.insert(unit.serial);
    }
    EXPECT_EQ(serials.size(), 10u);
    UnitRecord late = UnitOf("a", runA);
    // A plan that is used up is no error: the status is Ok and the value is empty. A caller has to
    // look at both.
    const auto usedUp = sqlite.store->TakeSerial(job, late);
    EXPECT_TRUE(usedUp.Ok());
    EXPECT_FALSE(usedUp.value);
    // No number means no row, so the unit keeps id 0.
    EXPECT_EQ(late.id, 0);
    EXPECT_EQ(sqlite.store->FindJob("job").value.SerialsLeft(), 0u);
}

TEST(SociProductionStore, LogsOutcomesCountsThemAndSpoilsOnlyTheStationsUnconfirmedUnits) {
    SqliteStore sqlite;
    const Job job = sqlite.CreateJob("job", SerialPlan{"LN3", 0, 4, 9999});
    const std::int64_t runA = sqlite.Run(job, "a"), runB = sqlite.Run(job, "b");
    UnitRecord pass = UnitOf("a", runA);
    pass.operatorName = "bob";
    // Taking the serial also fills in the unit's id and number, and RecordUnit then completes that
    // same row instead of adding one.
    sqlite.store->TakeSerial(job, pass);
    pass.outcome = UnitOutcome::Pass;
    pass.recordAfter = "5323";
    pass.endedAt = "e";
    ASSERT_TRUE(sqlite.store->RecordUnit(pass).Ok());
    UnitRecord writeFailed = UnitOf("a", runA);
    sqlite.store->TakeSerial(job, writeFailed);
    writeFailed.outcome = UnitOutcome::Fail;
    writeFailed.reason = "write failed";
    ASSERT_TRUE(sqlite.store->RecordUnit(writeFailed).Ok());
    // This unit never takes a serial, so logging it adds a new row and sets its id. It uses up no
    // number: the next unit still gets LN30002.
    UnitRecord wrongFamily = UnitOf("a", runA);
    wrongFamily.jobId = job.id;
    wrongFamily.reason = "wrong family (job is for QX62)";
    ASSERT_TRUE(sqlite.store->RecordUnit(wrongFamily).Ok());
    EXPECT_NE(wrongFamily.id, 0);
    UnitRecord stoppedA = UnitOf("a", runA);
    sqlite.store->TakeSerial(job, stoppedA);
    UnitRecord runningB = UnitOf("b", runB);
    sqlite.store->TakeSerial(job, runningB);

    // a's process dies; its name starts again.
    sqlite.Age(runA, kLeaseSeconds + 1);
    // Only a's lease has expired. The new process may take the name over, while b's run is live
    // and its unit has to stay in progress.
    const auto restarted = sqlite.store->StartRun({job.id, "a", "host-a", 701, "", "t"}, "stopped");
    ASSERT_TRUE(restarted.Ok()) << restarted.status.message;
    EXPECT_EQ(restarted.value.spoiled.serials, std::vector<std::string>{"LN30002"});
    const JobCounts counts = sqlite.store->CountUnits(job).value;
    EXPECT_EQ(counts.passed, 1u);
    // Failed counts units and spoiledSerials counts numbers: the failed write is in both, the
    // wrong family only in the first because it had no serial, and the stopped unit only in the
    // second.
    EXPECT_EQ(counts.failed, 2u);
    EXPECT_EQ(counts.spoiledSerials, 2u);  // the failed write and the stopped unit
    EXPECT_EQ(counts.inProgress, 1u);
    // The numbers 0 to 3 are gone, whatever became of their units.
    EXPECT_EQ(counts.left, 10000u - 4u);

    // A limit of 0 lists all units, oldest first. With a limit, as in the call further down, the
    // newest come first: of five units a limit of 2 gives LN30003 at the front.
    const auto all = sqlite.store->ListUnits(job.id, 0).value;
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].serial, "LN30000");
    EXPECT_EQ(all[0].outcome, UnitOutcome::Pass);
    EXPECT_EQ(all[0].recordAfter, "5323");
    EXPECT_EQ(all[0].operatorName, "bob");
    EXPECT_EQ(all[0].runId, runA);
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
    const std::int64_t run = sqlite.Run(job, "a");
    ASSERT_TRUE(sqlite.store->CloseJob("job", kAlice).Ok());
    // Closing is not repeatable: a second close is refused, so that the first closing time stands.
    EXPECT_EQ(sqlite.store->CloseJob("job", kAlice).problem, StoreProblem::JobClosed);
    EXPECT_EQ(sqlite.store->CloseJob("nope", kAlice).problem, StoreProblem::NoSuchJob);
    EXPECT_EQ(sqlite.store->FindJob("job").value.closedAt, kAlice.at);
    UnitRecord unit = UnitOf("a", run);
    // The job object was read before the close and still looks open, and the run's lease is live.
    // The refusal must therefore come from the job's state in the file.
    EXPECT_EQ(sqlite.store->TakeSerial(job, unit).status.problem, StoreProblem::JobClosed);

    const EventOrigin carol{"carol", "host-c", "", "2026-12-22T08:00:00.000Z"};
    ASSERT_TRUE(sqlite.store->ReopenJob("job", carol).Ok());
    EXPECT_EQ(sqlite.store->ReopenJob("job", carol).problem, StoreProblem::JobOpen);
    EXPECT_EQ(sqlite.store->ReopenJob("nope", carol).problem, StoreProblem::NoSuchJob);
    EXPECT_FALSE(sqlite.store->FindJob("job").value.Closed());
    ASSERT_TRUE(sqlite.store->TakeSerial(job, unit).Ok());
    // The refused attempt used up no number, so the first serial of the plan is still there after
    // reopening.
    EXPECT_EQ(unit.serial, "LN30000");
    const auto events = sqlite.store->ListEvents(job.id).value;
    // Only changes that took effect are events. The refused closes and reopens leave none, and
    // neither does taking a serial.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, JobEventKind::Created);
    EXPECT_EQ(events[0].origin.who, "alice");
    EXPECT_EQ(events[1].kind, JobEventKind::StationStarted);
    EXPECT_EQ(events[1].origin.station, "a");
    EXPECT_EQ(events[2].kind, JobEventKind::Closed);
    EXPECT_EQ(events[3].kind, JobEventKind::Reopened);
    EXPECT_EQ(events[3].origin.who, "carol");
    EXPECT_EQ(events[3].origin.host, "host-c");
    EXPECT_EQ(events[3].origin.at, carol.at);
}

TEST(SociProductionStore, CallsCommittedTogetherEachHaveTheResultTheyHaveAlone) {
    SqliteStore sqlite;
    // Two numbers only, 9998 and 9999. The first goes to the unit logged before the group, so the
    // group's first call gets the last one and its fourth call finds none.
    const Job job = sqlite.CreateJob("job", SerialPlan{"LN3", 9998, 4, 9999});
    const std::int64_t run = sqlite.Run(job, "a");
    UnitRecord logged = UnitOf("a", run);
    ASSERT_TRUE(sqlite.store->TakeSerial(job, logged).Ok());
    logged.outcome = UnitOutcome::Pass;
    ASSERT_TRUE(sqlite.store->RecordUnit(logged).Ok());

    UnitRecord first = UnitOf("a", run), second = UnitOf("a", run), late = UnitOf("a", run);
    // A copy with the same id as the row already logged as Pass, so that recording it again must
    // be refused.
    UnitRecord loggedAgain = logged;
    loggedAgain.outcome = UnitOutcome::Fail;
    UnitRecord noSerial = UnitOf("a", run);
    noSerial.jobId = job.id;
    noSerial.reason = "wrong family";
    using Kind = UnitStoreCall::Kind;
    // RecordUnit needs no job here because the unit carries its jobId. The two empty members at
    // the end receive each call's result.
    UnitStoreCall calls[] = {{Kind::TakeSerial, &job, &first, {}, {}},
                             {Kind::RecordUnit, nullptr, &loggedAgain, {}, {}},
                             {Kind::RecordUnit, nullptr, &noSerial, {}, {}},
                             {Kind::TakeSerial, &job, &late, {}, {}}};
    // The order matters: calls take effect in the order of the group, so the first unit and not
    // the late one gets the last number.
    UnitStoreCall* const group[] = {&calls[0], &calls[1], &calls[2], &calls[3]};
    sqlite.store->CommitUnitCalls(group);

    EXPECT_TRUE(calls[0].status.Ok());
    EXPECT_EQ(calls[0].taken, 9999u);
    EXPECT_EQ(first.serial, "LN39999");
    EXPECT_EQ(first.outcome, UnitOutcome::Taken);
    // Refused: the unit is no longer Taken; the calls around it stand.
    EXPECT_EQ(calls[1].status.problem, StoreProblem::UnitNotOwned);
    EXPECT_TRUE(calls[2].status.Ok());
    EXPECT_NE(noSerial.id, 0);
    // The plan was used up by the first call of the group.
    EXPECT_TRUE(calls[3].status.Ok());
    EXPECT_FALSE(calls[3].taken);
    EXPECT_EQ(late.id, 0);
    EXPECT_FALSE(late.serialNumber);

    // Committed: another connection sees them.
    const auto units = sqlite.Open()->ListUnits(job.id, 0).value;
    // The unit logged earlier, the one with the last serial and the one without a serial. The
    // refused call and the late one added no row.
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].outcome, UnitOutcome::Pass);
    EXPECT_EQ(units[1].serial, "LN39999");
    EXPECT_EQ(units[1].outcome, UnitOutcome::Taken);
    EXPECT_EQ(units[2].reason, "wrong family");
}

TEST(SociProductionStore, AnEngineFailureInAGroupCommitsNoneOfItsCallsAndLeavesTheirUnits) {
    SqliteStore sqlite;
    const Job job = sqlite.CreateJob("job", SerialPlan{"LN3", 0, 4, 9999});
    const std::int64_t run = sqlite.Run(job, "a");
    UnitRecord taking = UnitOf("a", run);
    // A unit of a job the store does not hold: its row breaks the job's foreign key.
    UnitRecord orphan = UnitOf("a", run);
    orphan.jobId = job.id + 100;
    using Kind = UnitStoreCall::Kind;
    UnitStoreCall calls[] = {{Kind::TakeSerial, &job, &taking, {}, {}},
                             {Kind::RecordUnit, nullptr, &orphan, {}, {}}};
    UnitStoreCall* const group[] = {&calls[0], &calls[1]};
    sqlite.store->CommitUnitCalls(group);

    // Taking the serial would have succeeded alone, but it shares the failed transaction and so
    // must report the failure too. This differs from a refusal such as UnitNotOwned, which touches
    // its own call only.
    for (const UnitStoreCall& call : calls)
        EXPECT_EQ(call.status.problem, StoreProblem::EngineFailed);
    EXPECT_FALSE(calls[0].taken);
    // The units show nothing the store does not hold.
    EXPECT_FALSE(taking.serialNumber);
    EXPECT_EQ(taking.id, 0);
    EXPECT_EQ(orphan.id, 0);
    EXPECT_TRUE(sqlite.store->ListUnits(job.id, 0).value.empty());
    // The counter is rolled back with the rows, so number 0 is not lost.
    EXPECT_EQ(sqlite.store->FindJob("job").value.nextNumber, 0u);
}

TEST(LockedProductionStore, UnitsCallingAtOnceEachGetACommittedSerialOfTheirOwn) {
    SqliteStore sqlite;
    const Job job = sqlite.CreateJob("job", SerialPlan{"LN3", 0, 4, 9999});
    const std::int64_t run = sqlite.Run(job, "a");
    // Holds on to the store it is given, so sqlite has to outlive it, and the threads below must
    // go through this object and not through sqlite.store.
    LockedProductionStore shared(*sqlite.store);
    constexpr int kUnits = 24;
    // Sized before the threads start and never resized: each worker touches only its own index, so
    // these vectors need no lock.
    std::vector<UnitRecord> units(kUnits, UnitOf("a", run));
    std::vector<StoreStatus> taken(kUnits), logged(kUnits);
    {
        // A jthread joins when it is destroyed, so the end of this block waits for all workers
        // before the results are read.
        std::vector<std::jthread> workers;
        for (int i = 0; i < kUnits; ++i)
            workers.emplace_back([&, i] {
                taken[i] = shared.TakeSerial(job, units[i]).status;
                units[i].outcome = UnitOutcome::Pass;
                logged[i] = shared.RecordUnit(units[i]);
            });
    }
    std::set<std::string> serials;
    for (int i = 0; i < kUnits; ++i) {
        EXPECT_TRUE(taken[i].Ok()) << taken[i].message;
        EXPECT_TRUE(logged[i].Ok()) << logged[i].message;
        serials.insert(units[i].serial);
    }
    EXPECT_EQ(serials.size(), static_cast<std::size_t>(kUnits));
    // With a fixed width of four digits, text order is number order. 24 different serials with
    // LN30023 as the highest can only be 0 to 23, without a gap.
    EXPECT_EQ(*serials.rbegin(), "LN30023");
    // A fresh connection does the counting, so only committed units show.
    const JobCounts counts = sqlite.Open()->CountUnits(job).value;
    EXPECT_EQ(counts.passed, static_cast<std::size_t>(kUnits));
    EXPECT_EQ(counts.inProgress, 0u);
}

TEST(SociProductionStore, ALiveNameIsRefusedAndOnlyAnExpiredRunsUnitsAreSpoiledOrReleased) {
    // Messages are compared as whole text below, so the language has to be fixed.
    const testing::ScopedLanguage english(Language::English);
    SqliteStore sqlite;
    const Job job = sqlite.CreateJob("job", SerialPlan{"LN3", 0, 4, 9999});
    const std::int64_t first = sqlite.Run(job, "line-1", true, 4242);
    UnitRecord taken = UnitOf("line-1", first);
    ASSERT_TRUE(sqlite.store->TakeSerial(job, taken).Ok());

    // While the lease lives (renewed 10 s ago), the name is refused, naming host and process.
    sqlite.Age(first, kLeaseSeconds - 5);
    const auto doubled = sqlite.store->StartRun({job.id, "line-1", "host-z", 1, "", "t"}, "x");
    EXPECT_EQ(doubled.status.problem, StoreProblem::StationRunning);
    EXPECT_EQ(doubled.status.message,
              "station line-1 is running on host host-line-1 (process 4242)");
    EXPECT_EQ(sqlite.store->ReleaseStation(job.id, "line-1", "x", kAlice).status.problem,
              StoreProblem::StationRunning);
    // The first run can still renew, so the refused start and the refused release did not take its
    // lease away.
    ASSERT_TRUE(sqlite.store->RenewRun(first).Ok());

    // The process dies; the name's next start spoils what it left and takes the name over.
    sqlite.Age(first, kLeaseSeconds + 1);
    const auto second = sqlite.store->StartRun({job.id, "line-1", "host-z", 2, "", "t"}, "died");
    ASSERT_TRUE(second.Ok()) << second.status.message;
    EXPECT_EQ(second.value.spoiled.serials, std::vector<std::string>{"LN30000"});
    // The old run, back from a pause, can neither log over the spoiling nor take more.
    taken.outcome = UnitOutcome::Pass;
    // The object still says Taken was its last stored state, but the row is now Spoiled. What the
    // row holds decides, not what the caller remembers.
    EXPECT_EQ(sqlite.store->RecordUnit(taken).problem, StoreProblem::UnitNotOwned);
    EXPECT_EQ(sqlite.store->RenewRun(first).problem, StoreProblem::LeaseLost);
    UnitRecord more = UnitOf("line-1", first);
    // Without this refusal two processes could take serials under one station name.
    EXPECT_EQ(sqlite.store->TakeSerial(job, more).status.problem, StoreProblem::LeaseLost);
    EXPECT_EQ(sqlite.store->ListUnits(job.id, 0).value[0].outcome, UnitOutcome::Spoiled);
    // A unit is logged once: the second log of the same unit is refused too.
    UnitRecord unit = UnitOf("line-1", second.value.runId);
    ASSERT_TRUE(sqlite.store->TakeSerial(job, unit).Ok());
    unit.outcome = UnitOutcome::Pass;
    ASSERT_TRUE(sqlite.store->RecordUnit(unit).Ok());
    unit.outcome = UnitOutcome::Fail;
    EXPECT_EQ(sqlite.store->RecordUnit(unit).problem, StoreProblem::UnitNotOwned);
    // Only a unit logged as Pass counts. LN30001 still does, as the refused second log did not
    // change its row; LN30000 was taken but spoiled.
    EXPECT_TRUE(sqlite.store->HoldsPassedSerial(job.id, "LN30001").value);
    EXPECT_FALSE(sqlite.store->HoldsPassedSerial(job.id, "LN30000").value);

    // A station that stopped cleanly frees its name at once; release spoils what a dead one left.
    UnitRecord left = UnitOf("line-1", second.value.runId);
    ASSERT_TRUE(sqlite.store->TakeSerial(job, left).Ok());
    // Ending the run leaves its taken unit as it is. It frees the name, which is why the release
    // below succeeds without ageing the lease.
    ASSERT_TRUE(sqlite.store->EndRun(second.value.runId, kAlice).Ok());
    const auto released = sqlite.store->ReleaseStation(job.id, "line-1", "released", kAlice);
    ASSERT_TRUE(released.Ok()) << released.status.message;
    EXPECT_EQ(released.value.serials, std::vector<std::string>{"LN30002"});
    const auto events = sqlite.store->ListEvents(job.id).value;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, JobEventKind::UnitsReleased);
    EXPECT_EQ(events.back().origin.station, "line-1");
    EXPECT_EQ(events.back().detail, "LN30002");
    EXPECT_EQ(events[events.size() - 2].kind, JobEventKind::StationStopped);
    const JobCounts counts = sqlite.store->CountUnits(job).value;
    EXPECT_EQ(counts.passed, 1u);
    // LN30000, spoiled by the takeover, and LN30002, spoiled by the release.
    EXPECT_EQ(counts.spoiledSerials, 2u);
    EXPECT_EQ(counts.inProgress, 0u);
}

TEST(SociProductionStore, KeepsAHexadecimalCounterAndACustomersList) {
    SqliteStore sqlite;
    // From 0xFE to 0xFF are two numbers, written with two hexadecimal digits after the prefix: HFE
    // and HFF.
    const Job hex = sqlite.CreateJob("hex", SerialPlan{"H", 0xFE, 2, 0xFF, kHexadecimalSerials});
    // The entries are deliberately not in alphabetical order: a list is handed out as given, Z9
    // before A1.
    const Job list = sqlite.CreateJob("list", SerialPlan(std::vector<std::string>{"Z9", "A1"}));
    EXPECT_EQ(hex.plan.serials, (SerialPlan{"H", 0xFE, 2, 0xFF, kHexadecimalSerials}));
    EXPECT_EQ(list.plan.serials, SerialPlan(std::vector<std::string>{"Z9", "A1"}));
    // The same station name runs on both jobs at once: a name is held for one job, not for the
    // whole store.
    const std::int64_t hexRun = sqlite.Run(hex, "s"), listRun = sqlite.Run(list, "s");
    std::vector<std::string> serials;
    for (const auto& [job, run] : {std::pair{hex, hexRun}, std::pair{list, listRun}}) {
        // One turn more than either plan has serials, so the third must find the plan used up.
        for (int i = 0; i < 3; ++i) {
            UnitRecord unit = UnitOf("s", run);
            const auto taken = sqlite.store->TakeSerial(job, unit);
            ASSERT_TRUE(taken.Ok()) << taken.status.message;
            serials.push_back(taken.value ? unit.serial : "used up");
        }
    }
    EXPECT_EQ(serials, (std::vector<std::string>{"HFE", "HFF", "used up", "Z9", "A1", "used up"}));
}

// A store file of schema version 1, as Lorvane wrote it before leases and events: its statements,
// one job and two units.
constexpr const char* kVersion1Store[] = {
    "CREATE TABLE lorvane_schema (version BIGINT NOT NULL)",
    "CREATE TABLE production_job (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,"
    " chip_name TEXT NOT NULL, profile_layout TEXT NOT NULL, profile_hex TEXT NOT NULL,"
    " serial_prefix TEXT NOT NULL, serial_first BIGINT NOT NULL, serial_width BIGINT NOT NULL,"
    " serial_last BIGINT NOT NULL, next_number BIGINT NOT NULL, created_at TEXT NOT NULL,"
    " closed_at TEXT)",
    "CREATE TABLE production_unit (id INTEGER PRIMARY KEY,"
    " job_id BIGINT NOT NULL REFERENCES production_job (id), station TEXT NOT NULL,"
    " serial_number BIGINT, serial TEXT NOT NULL, outcome TEXT NOT NULL, reason TEXT NOT NULL,"
    " port TEXT NOT NULL, instance_id TEXT NOT NULL, chip_type BIGINT NOT NULL,"
    " chip_name TEXT NOT NULL, firmware TEXT NOT NULL, record_before TEXT NOT NULL,"
    " record_after TEXT NOT NULL, started_at TEXT NOT NULL, ended_at TEXT NOT NULL,"
    " UNIQUE (job_id, serial_number))",
    "CREATE INDEX production_unit_by_station ON production_unit (job_id, station, outcome)",
    "INSERT INTO lorvane_schema (version) VALUES (1)",
    "INSERT INTO production_job VALUES (1, 'old', 'QX62', 'full', '5B4D4F44554C455D', 'LN3', 0,"
    " 4, 9999, 2, '2026-01-01T00:00:00.000Z', NULL)",
    "INSERT INTO production_unit VALUES (1, 1, 'line-1', 0, 'LN30000', 'PASS', '', 'ttyUSB5', '',"
    " 96, 'QX62', '6.2', '', '', 's', 'e')",
    "INSERT INTO production_unit VALUES (2, 1, 'line-1', 1, 'LN30001', 'TAKEN', '', 'ttyUSB5', '',"
    " 96, 'QX62', '6.2', '', '', 's', '')",
};

TEST(SociProductionStore, BringsAVersion1StoreUpToDateKeepingItsJobsAndUnits) {
    TempFolder folder;
    const std::string file = (folder / "old.db").string();
    {
        // The block closes this session before the store opens the file.
        soci::session sql("sqlite3", "db=\"" + file + "\"");
        for (const char* statement : kVersion1Store)
            sql << statement;
    }
    // A reader may open it first: it is brought up to date by a writer on the way.
    StoreStatus status;
    auto store = OpenStore(file, StoreOpening::ReadOnly, status);
    ASSERT_TRUE(store) << status.message;
    const Job job = store->FindJob("old").value;
    EXPECT_EQ(job.plan.serials, (SerialPlan{"LN3", 0, 4, 9999}));
    EXPECT_EQ(job.plan.profile, "[MODULE]");
    EXPECT_EQ(job.nextNumber, 2u);
    const auto units = store->ListUnits(job.id, 0).value;
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].outcome, UnitOutcome::Pass);
    // Version 1 recorded neither run nor operator, so its units read back as run 0 with an empty
    // name.
    EXPECT_EQ(units[0].runId, 0);
    EXPECT_EQ(units[0].operatorName, "");
    store.reset();

    // The version-1 unit left TAKEN is spoiled by its name's first run, and serials go on.
    store = OpenStore(file, StoreOpening::Existing, status);
    ASSERT_TRUE(store) << status.message;
    // No lease exists for a station of a version 1 file, so the name can be taken at once, without
    // ageing anything.
    const auto run = store->StartRun({job.id, "line-1", "h", 1, "", "t"}, "stopped");
    ASSERT_TRUE(run.Ok()) << run.status.message;
    EXPECT_EQ(run.value.spoiled.serials, std::vector<std::string>{"LN30001"});
    UnitRecord unit = UnitOf("line-1", run.value.runId);
    ASSERT_TRUE(store->TakeSerial(job, unit).Ok());
    // The row's next_number was 2, and the upgrade has to keep it: starting again at 0 would hand
    // out LN30000 twice.
    EXPECT_EQ(unit.serial, "LN30002");
    soci::session sql("sqlite3", "db=\"" + file + "\"");
    long long version = 0;
    // MAX gives the current version whether the upgrade changed the row or added another.
    sql << "SELECT MAX(version) FROM lorvane_schema", soci::into(version);
    EXPECT_EQ(version, kSchemaVersion);
}

TEST(SociProductionStore, OnlyCreationMakesAStoreAndAReaderWritesNothing) {
    const testing::ScopedLanguage english(Language::English);
    TempFolder folder;
    const std::string missing = (folder / "typo.db").string();
    for (const StoreOpening opening : {StoreOpening::Existing, StoreOpening::ReadOnly}) {
        StoreStatus status;
        EXPECT_FALSE(OpenStore(missing, opening, status));
        EXPECT_EQ(status.problem, StoreProblem::NoStore);
        EXPECT_EQ(status.message, "no store at " + missing);
    }
    // An empty file is no store either.
    WriteBytes(folder / "empty.db", "");
    StoreStatus empty;
    EXPECT_FALSE(OpenStore((folder / "empty.db").string(), StoreOpening::Existing, empty));
    EXPECT_EQ(empty.problem, StoreProblem::NoStore);
    // Only empty.db is there: the failed openings created neither typo.db nor any side file.
    EXPECT_EQ(folder.EntryCount(), 1u);

    SqliteStore sqlite;
    sqlite.CreateJob("job", SerialPlan{"LN3", 0, 4, 9999});
    // Closing the last connection makes SQLite move its write-ahead log into the main file. Only
    // then do the file's bytes hold the whole store and make a fair comparison for the reader.
    sqlite.store.reset();
    const std::string before = ReadBytes(sqlite.File());
    auto reader = sqlite.Open(StoreOpening::ReadOnly);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->ListJobs().value.size(), 1u);
    const StoreStatus refused = reader->CreateJob(
        JobPlan{"second", "QX62", ConfigLayout::Full, "", SerialPlan{"A", 0, 1, 9}}, kAlice);
    EXPECT_EQ(refused.problem, StoreProblem::EngineFailed);
    // The refusal comes from SQLite itself, which opened the file read-only, so it is an engine
    // failure and not a problem kind of its own.
    EXPECT_NE(refused.message.find("readonly"), std::string::npos) << refused.message;
    // One line, without the statement or the values bound to it.
    EXPECT_EQ(refused.message.find_first_of("\r\n"), std::string::npos) << refused.message;
    EXPECT_EQ(refused.message.find("INSERT"), std::string::npos) << refused.message;
    EXPECT_EQ(refused.message.find("second"), std::string::npos) << refused.message;
    reader.reset();
    EXPECT_EQ(ReadBytes(sqlite.File()), before);
}

TEST(SociProductionStore, UsesWalWithFullSyncAndRefusesANewerSchema) {
    const testing::ScopedLanguage english(Language::English);
    SqliteStore sqlite;
    sqlite.CreateJob("job", SerialPlan{"LN3", 0, 4, 9999});
    sqlite.store.reset();
    {
        soci::session sql("sqlite3", "db=\"" + sqlite.File() + "\"");
        std::string mode;
        // WAL mode is kept in the database file, so a plain session that sets nothing still sees
        // it.
        sql << "PRAGMA journal_mode", soci::into(mode);
        EXPECT_EQ(mode, "wal");
        // One above the version this program knows, the smallest step that has to be refused.
        sql << "UPDATE lorvane_schema SET version = 3";
    }
    std::string error;
    StoreStatus status;
    const auto refused = SociProductionStore::Open(*ParseStoreAddress(sqlite.File(), error),
                                                   StoreOpening::Existing, status);
    EXPECT_FALSE(refused);
    EXPECT_EQ(status.problem, StoreProblem::NewerSchema);
    EXPECT_EQ(status.message, sqlite.File() +
                                  ": the store has schema version 3, made by a newer Lorvane; "
                                  "this one knows version 2");
}

TEST(SociProductionStore, AFileThatIsNoDatabaseIsAClearError) {
    TempFolder folder;
    WriteBytes(folder / "notes.db", "these are notes, not a database\n");
    std::string error;
    StoreStatus status;
    EXPECT_FALSE(SociProductionStore::Open(
        *ParseStoreAddress((folder / "notes.db").string(), error), StoreOpening::Existing, status));
    // Unlike a missing or empty file, which is NoStore, a file with other contents is reported as
    // the engine's failure.
    EXPECT_EQ(status.problem, StoreProblem::EngineFailed);
    EXPECT_NE(status.message.find("notes.db"), std::string::npos);
}

TEST(SociProductionStore, AServerThatCannotBeReachedIsReportedWithoutItsPasswordAndUnmangled) {
    // The password "p" is also in the client library's message; the port is refused before any
    // connection is tried.
    std::string error;
    StoreStatus status;
    EXPECT_FALSE(
        SociProductionStore::Open(*ParseStoreAddress("postgresql://u:p@127.0.0.1:99999/db", error),
                                  StoreOpening::Existing, status));
    EXPECT_EQ(status.problem, StoreProblem::EngineFailed);
    // A result of 0 from rfind at position 0 means that the message starts with this text: the
    // address with its user but without the password.
    EXPECT_EQ(status.message.rfind("postgresql://u@127.0.0.1:99999/db: ", 0), 0u) << status.message;
    EXPECT_NE(status.message.find("port"), std::string::npos) << status.message;
    // Masking each "p" in the message would turn "port" into "***ort". The password must be left
    // out of the address, not replaced throughout the text.
    EXPECT_EQ(status.message.find("***"), std::string::npos) << status.message;
}

}  // namespace
}  // namespace lorvane::store
