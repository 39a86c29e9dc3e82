// SPDX-License-Identifier: Apache-2.0
// The station's local journal: its lines keep every byte of a unit, its file outlives the process,
// and its units reach a real SQLite store once, or are refused when another start spoiled them.
#include <gtest/gtest.h>

#include <soci/soci.h>

#include <memory>

#include "core/production/UnitJournal.h"
#include "platform/RealFiles.h"
#include "store/SociProductionStore.h"
#include "store/StoreSession.h"
#include "support/TempFolder.h"

namespace lorvane::testing {
namespace {

// Checks the journal of finished units at two levels. The first test turns a filled record into a
// line and back, and holds broken lines and an odd station name against the format. The second
// sets up a job, a run and two serials in a SQLite store, keeps both units in a journal file and
// replays them through a new journal object on the same file. Order matters there: a unit needs
// its run and serial before it is kept, and the direct change to the database comes between
// keeping and replaying.
UnitRecord VerifiedUnit() {
    UnitRecord unit;
    unit.id = 42;
    unit.jobId = 7;
    unit.station = "line 1/%";
    unit.runId = 9;
    unit.operatorName = "Zoë";
    unit.serialNumber = 1;
    unit.serial = "LN\xB3 01";
    unit.outcome = UnitOutcome::Pass;
    unit.port = "ttyUSB5";
    unit.instanceId = "USB\\VID_5E2B&PID_6B26\\T0";
    unit.chipType = 0x60;
    unit.chipName = "QX62";
    unit.recordBefore = "5323";
    unit.recordAfter = "5324";
    unit.startedAt = "s";
    unit.endedAt = "e";
    unit.hookNote = "lp: exit status 1\n\t";
    return unit;
}

TEST(UnitJournal, ALineKeepsEveryFieldByteForByte) {
    const UnitRecord unit = VerifiedUnit();
    const std::string line = JournalLine("postgresql://u@h/db", unit);
    // One record must stay one line, so the line end and tab in hookNote have to be written as
    // escapes.
    EXPECT_EQ(line.find_first_of("\n\r\t"), std::string::npos) << line;
    std::string address;
    UnitRecord parsed;
    ASSERT_TRUE(ParseJournalLine(line, address, parsed)) << line;
    EXPECT_EQ(address, "postgresql://u@h/db");
    // Writing the parsed record again covers the fields that have no check of their own below.
    EXPECT_EQ(JournalLine(address, parsed), line);
    EXPECT_EQ(parsed.serial, unit.serial);
    EXPECT_EQ(parsed.hookNote, unit.hookNote);
    EXPECT_EQ(parsed.reason, "");
    EXPECT_EQ(parsed.serialNumber, unit.serialNumber);
    UnitRecord noSerial = unit;
    // An unset number must come back unset and not as 0, which is a number a serial plan can start
    // from.
    noSerial.serialNumber.reset();
    ASSERT_TRUE(ParseJournalLine(JournalLine("a", noSerial), address, parsed));
    EXPECT_FALSE(parsed.serialNumber);
    // Refused in turn: no text, too few fields, one field too many, an escape cut after one digit,
    // and another leading tag.
    for (const std::string& broken :
         {std::string(), std::string("unit1 a"), line + " x",
          line.substr(0, line.size() - 1) + "%4", "unit2" + line.substr(5)})
        EXPECT_FALSE(ParseJournalLine(broken, address, parsed)) << broken;
    EXPECT_EQ(UnitJournalFile("/j", "../x y").filename(), "journal-%2E%2E%2Fx%20y.txt");
}

TEST(UnitJournal, KeepsUnitsAcrossProcessesUntilTheStoreTakesThemOnce) {
    TempFolder folder;
    std::string error;
    StoreStatus status;
    auto store = store::SociProductionStore::Open(
        *store::ParseStoreAddress((folder / "production.db").string(), error),
        store::StoreOpening::CreateWhenMissing, status);
    ASSERT_TRUE(store) << status.message;
    ASSERT_TRUE(
        store
            ->CreateJob(
                JobPlan{"job", "QX62", ConfigLayout::Full, "", SerialPlan{"LN3", 0, 4, 9999}}, {})
            .Ok());
    const Job job = store->FindJob("job").value;
    const auto run = store->StartRun({job.id, "s1", "h", 1, "", "t"}, "stopped").value.runId;
    std::vector<UnitRecord> units(2);
    for (UnitRecord& unit : units) {
        unit.station = "s1";
        unit.runId = run;
        // TakeSerial fills the unit it is given; the id and serial used further down come from
        // here.
        ASSERT_TRUE(store->TakeSerial(job, unit).Ok());
        unit.outcome = UnitOutcome::Pass;
    }
    const std::filesystem::path file = UnitJournalFile(folder.Path(), "s1");
    {
        UnitJournal journal(platform::RealFiles(), file, store->Address());
        ASSERT_TRUE(journal.Keep(units[0]));
        ASSERT_TRUE(journal.Keep(units[1]));
        // Same file, other store address: three units are now on disk, two of them for this store.
        UnitJournal other(platform::RealFiles(), file, "another store");
        ASSERT_TRUE(other.Keep(units[0]));
    }
    // A later process finds them; the other store's unit is not handed to this one.
    UnitJournal journal(platform::RealFiles(), file, store->Address());
    ASSERT_EQ(journal.Waiting().size(), 2u);
    // The second unit was spoiled meanwhile by another start of its name.
    {
        const std::unique_ptr<soci::session> session = store::OpenStoreSession(
            store::StoreEngine::Sqlite, "db=\"" + (folder / "production.db").string() + "\"");
        soci::session& sql = *session;
        // soci::use binds by reference, so the id needs a named variable that lives until the
        // statement has run.
        long long id = units[1].id;
        sql << "UPDATE production_unit SET outcome = 'SPOILED' WHERE id = :id", soci::use(id);
    }
    const JournalReplay replay = journal.StoreWaiting(*store);
    // A refused unit is no failure of the store, so the status stays Ok.
    EXPECT_TRUE(replay.status.Ok());
    ASSERT_EQ(replay.stored.size(), 1u);
    // Prefix LN3 followed by the number 0 in four digits.
    EXPECT_EQ(replay.stored[0].serial, "LN30000");
    ASSERT_EQ(replay.refused.size(), 1u);
    EXPECT_EQ(replay.refused[0].serial, "LN30001");
    EXPECT_TRUE(journal.Waiting().empty());
    EXPECT_EQ(UnitJournal(platform::RealFiles(), file, "another store").Waiting().size(), 1u);
    // Nothing is stored twice.
    EXPECT_TRUE(journal.StoreWaiting(*store).stored.empty());
    EXPECT_EQ(store->CountUnits(job).value.passed, 1u);
}

}  // namespace
}  // namespace lorvane::testing
