// SPDX-License-Identifier: Apache-2.0
// lorvane-cli's production commands run as processes on temporary benches and SQLite stores: jobs,
// a station's lines and exit status, the report, Ctrl-C, and kill -9 at random moments.
#include <gtest/gtest.h>

#include <signal.h>

#include <soci/soci.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "CliRunner.h"
#include "ProductionBench.h"
#include "store/SociProductionStore.h"
#include "support/TempFolder.h"

namespace lorvane::cli::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives each test a bench with driver packages but no chips, a golden profile, and the path of a
// store that does not exist yet. A test therefore starts with CreateJob, which makes the store,
// then plugs chips, then runs a station. Run waits for a command to end; ProduceArguments serves
// stations that run in the background; OpenStore reads the log directly, past the program's own
// output.
class ProductionCliTest : public CliBenchTest {
  protected:
    // The base class's set-up comes first, since the bench and the profile are written into the
    // folders that Bench() and Scratch() name.
    void SetUp() override {
        CliBenchTest::SetUp();
        MakeEmptyBench(Bench());
        golden_ = WriteQx62Golden(Scratch());
    }

    // Only the path: the file appears with the first successful job create.
    std::string Store() const { return (Scratch() / "production.db").string(); }

    // A production command, on the test's store; in English, as the tests read the messages'
    // words.
    CliRun Run(std::vector<std::string> arguments) const {
        // Appended last, so that an option taking several words, such as --on-fail with its
        // program, ends at --store.
        arguments.insert(arguments.end(), {"--store", Store(), "--lang", "en"});
        return RunOnBench(arguments);
    }
    // The defaults give LN3 followed by four digits, so the first serial is LN30000 and the last
    // LN39999: 10000 serials of seven characters, within the ten that the family's block holds.
    CliRun CreateJob(const std::string& name, const std::string& prefix = "LN3",
                     const std::string& width = "4") const {
        return Run({"job", "create", name, "--from", golden_.string(), "--serial-prefix", prefix,
                    "--serial-first", "0", "--serial-width", width});
    }
    // The job is the one named "job". BackgroundProgram takes the full argument list, so the bench
    // is added here, where Run leaves that to RunOnBench.
    std::vector<std::string> ProduceArguments(std::vector<std::string> options) const {
        std::vector<std::string> arguments{"produce", "job", "--store", Store(), "--lang", "en"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return WithBench(std::move(arguments));
    }
    // Opens the store inside the test's own process. It asks for an existing store, so a job must
    // have been created before.
    std::unique_ptr<store::SociProductionStore> OpenStore() const {
        std::string error;
        StoreStatus status;
        return store::SociProductionStore::Open(*store::ParseStoreAddress(Store(), error),
                                                store::StoreOpening::Existing, status);
    }

    fs::path golden_;
};

// The job made first serves two ends: it takes the name that the first case asks for, and it shows
// afterwards that the refused commands added no job and left its counter alone.
TEST_F(ProductionCliTest, JobCreateRefusesPlansAndProfilesItCannotHandOut) {
    ASSERT_EQ(CreateJob("job").exitCode, 0);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    const std::string golden = golden_.string();
    // A profile that is well formed but lacks the ChipType line.
    const fs::path noFamily = Scratch() / "nofamily.cfg";
    WriteBytes(noFamily, "[MODULE]\r\nVid=1234\r\n");
    const fs::path unknownFamily = Scratch() / "qx99.cfg";
    WriteBytes(unknownFamily, "[MODULE]\r\nChipType=QX99\r\nVid=1234\r\n");
    const fs::path list = Scratch() / "serials.txt";
    WriteBytes(list, "CUST-1\nCUST-2\nCUST-1\n");
    // A clash with what the store already holds exits with 1; a request refused for its own
    // content exits with 2. For "too long", LN34567 has 7 characters and the width adds 4, which
    // makes 11. For "last too wide", 100 needs three digits where the width allows two.
    const Case cases[] = {
        {"taken name",
         {"job", "create", "job", "--from", golden, "--serial-prefix", "A", "--serial-first", "0",
          "--serial-width", "4"},
         1,
         "a job named job exists"},
        {"too long",
         {"job", "create", "j2", "--from", golden, "--serial-prefix", "LN34567", "--serial-first",
          "0", "--serial-width", "4"},
         2,
         "the serials have 11 characters; the family's serial block holds 10"},
        {"last too wide",
         {"job", "create", "j2", "--from", golden, "--serial-prefix", "LN", "--serial-first", "0",
          "--serial-width", "2", "--serial-last", "100"},
         2,
         "the last serial number has more digits than the width"},
        {"no family",
         {"job", "create", "j2", "--from", noFamily.string(), "--serial-prefix", "LN",
          "--serial-first", "0", "--serial-width", "2"},
         2,
         "names no chip family (ChipType)"},
        {"unknown family",
         {"job", "create", "j2", "--from", unknownFamily.string(), "--serial-prefix", "LN",
          "--serial-first", "0", "--serial-width", "2"},
         2,
         "chip family QX99 is not one Lorvane knows"},
        // The name is shown with its escape character escaped, never sent to the terminal.
        {"two-line name",
         {"job", "create", "j2\n\x1b[2J", "--from", golden, "--serial-prefix", "LN",
          "--serial-first", "0", "--serial-width", "2"},
         2,
         "the job name holds a control character"},
        {"prefix with a separator",
         {"job", "create", "j2", "--from", golden, "--serial-prefix", "L;N", "--serial-first", "0",
          "--serial-width", "2"},
         2,
         "the serial prefix may hold only printable ASCII characters other than , \" and ;"},
        {"duplicate in the list",
         {"job", "create", "j2", "--from", golden, "--serial-list", list.string()},
         2,
         "the serial CUST-1 on line 3 is in the list twice"},
        {"list and counter",
         {"job", "create", "j2", "--from", golden, "--serial-list", list.string(),
          "--serial-prefix", "A"},
         2,
         "excludes"},
        {"no plan", {"job", "create", "j2", "--from", golden}, 2, "--serial-list"},
    };
    for (const Case& c : cases) {
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        // Checked for each case, though only the two-line name carries an escape character: its
        // raw byte would let a job name drive the terminal.
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.name;
    }
    // Every create in the table failed, so the list still holds just the job from the start.
    EXPECT_EQ(Run({"--json", "job", "list"}).Json()["jobs"].size(), 1u);
    const CliRun shown = Run({"--json", "job", "show", "job"});
    ASSERT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.Json()["job"]["nextSerial"], "LN30000");
    // No --serial-last was given, so the plan ends at the largest number four digits can hold.
    // Counting from 0, that leaves 10000 serials.
    EXPECT_EQ(shown.Json()["job"]["serialLast"], 9999);
    EXPECT_EQ(shown.Json()["counts"]["left"], 10000);
}

// The table is run once for each language, and each answer must hold that language's words. The
// cases build on each other: the job is created, its name is then taken, it is shown, closed and
// closed again, so moving a case changes what the later ones meet.
TEST_F(ProductionCliTest, TheStationsCommandsSpeakTheLanguageAskedFor) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // Results go to standard output and refusals to standard error; this picks the stream the
        // text must be on, so a message on the wrong one fails the case.
        bool onStandardOutput;
        const char* chinese;
        const char* english;
        // Given in place of the case's own store.
        std::string store = {};
    };
    const std::string golden = golden_.string();
    // No case makes a store at this path, and the "no store" case relies on that.
    const std::string typo = (Scratch() / "typo.db").string();
    // In this order, on a store of each language's own: each case finds the store as the one
    // before left it.
    const Case cases[] = {
        {"a plan refused",
         {"job", "create", "j", "--from", golden, "--serial-prefix", "LN34567", "--serial-first",
          "0", "--serial-width", "4"},
         false,
         "序列号有 11 个字符；该系列的序列号块只能存 10 个",
         "the serials have 11 characters; the family's serial block holds 10"},
        {"a name refused",
         {"job", "create", "  ", "--from", golden, "--serial-prefix", "LN", "--serial-first", "0",
          "--serial-width", "2"},
         false,
         "任务名称是空白的",
         "the job name is blank"},
        {"a job created",
         {"job", "create", "j", "--from", golden, "--serial-prefix", "LN", "--serial-first", "0",
          "--serial-width", "2"},
         true,
         "已创建任务 j，芯片 QX62，序列号 LN00..LN99（数据库 ",
         "Created job j for QX62, serials LN00..LN99 (store "},
        {"a job name taken",
         {"job", "create", "j", "--from", golden, "--serial-prefix", "LN", "--serial-first", "0",
          "--serial-width", "2"},
         false,
         "名为 j 的任务已存在",
         "a job named j exists"},
        {"a job not in the store",
         {"job", "show", "nojob"},
         false,
         "没有名为 nojob 的任务",
         "no job named nojob"},
        {"an open job reopened", {"job", "reopen", "j"}, false, "任务 j 未关闭", "job j is open"},
        {"no store", {"job", "list"}, false, "处没有数据库", "no store at ", typo},
        {"a store URL refused",
         {"job", "list"},
         false,
         "数据库 URL 含有不是 name=value 形式的参数",
         "the store URL has a parameter that is not name=value",
         "postgresql://host/db?broken"},
        {"a job shown",
         {"job", "show", "j"},
         true,
         "\n  下一个     LN00\n  单元       通过 0，失败 0，作废序列号 0，剩余 100\n",
         "\n  next       LN00\n  units      0 passed, 0 failed, 0 serials spoiled, 100 left\n"},
        {"a release that finds nothing",
         {"job", "release", "j", "--station", "gone"},
         true,
         "工位 gone（任务 j）没有留下未确认的单元",
         "Station gone of job j left no unconfirmed unit"},
        {"a station name refused",
         {"produce", "j", "--station", "s\tone"},
         false,
         "工位名称含有控制字符",
         "the station name holds a control character"},
        {"a job closed", {"job", "close", "j"}, true, "已关闭任务 j", "Closed job j"},
        {"a closed job closed again",
         {"job", "close", "j"},
         false,
         "任务 j 已经关闭",
         "job j is already closed"},
        {"a closed job's station", {"produce", "j"}, false, "任务 j 已关闭", "job j is closed"},
    };
    for (const bool chinese : {true, false}) {
        // With one store for both languages, the second pass would find job j already there and
        // closed, and "a job created" would fail.
        const std::string store = (Scratch() / (chinese ? "zh.db" : "en.db")).string();
        for (const Case& c : cases) {
            std::vector<std::string> arguments = c.arguments;
            // Added here and not through Run, which would fix the store and English.
            arguments.insert(arguments.end(), {"--store", c.store.empty() ? store : c.store,
                                               "--lang", chinese ? "zh" : "en"});
            const CliRun run = RunOnBench(arguments);
            const std::string& text = c.onStandardOutput ? run.out : run.err;
            EXPECT_NE(text.find(chinese ? c.chinese : c.english), std::string::npos)
                << c.name << (chinese ? " (zh): " : " (en): ") << run.out << run.err;
        }
    }
}

// Four chips cover the ways a unit can end: q0 and q1 pass, q2 takes a serial and then fails its
// check after writing, and the QX71 is turned away before it takes a serial. The same four units
// are then looked for in the station's lines, the CSV report, the job's counts and the log.
TEST_F(ProductionCliTest, AStationProgramsEveryChipOnceLogsEachAndReportsTheJob) {
    ASSERT_EQ(CreateJob("job").exitCode, 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PlugQx62(Bench(), "q" + std::to_string(i), i));
    // The fault lets the write go ahead and spoils what is stored, so q2 fails only once a serial
    // has been spent on it.
    ASSERT_EQ(RunOnBench({"bench", "fault", "q2", "corrupt", "on"}).exitCode, 0);
    // A chip of another family, which this job must refuse.
    ASSERT_EQ(RunOnBench({"bench", "plug", "01-qx71"}).exitCode, 0);

    // One unit at a time: the chips are worked, and take their serials, in the order listed. The
    // reasons are in the language asked for (Run asks for English).
    const CliRun produced = Run(
        {"produce", "job", "--station", "s1", "--include-present", "--count", "4", "--jobs", "1"});
    // The station itself ran to its count; the status is 1 because units failed.
    EXPECT_EQ(produced.exitCode, 1) << produced.err;
    const std::string out = produced.out;
    // The dash stands where a serial would be: the refused chip took none, so q0 still gets the
    // job's first, LN30000.
    EXPECT_NE(out.find("FAIL - ttyUSB0 QX71 Wrong chip type (this job is for QX62)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("PASS LN30000 q0a QX62\n"), std::string::npos) << out;
    EXPECT_NE(out.find("PASS LN30001 q1a QX62\n"), std::string::npos) << out;
    // The corrupt chip stores the last byte (the manufacturer block's last, 0) inverted.
    EXPECT_NE(out.find("FAIL LN30002 q2a QX62 The chip does not hold what was written (byte 119: "
                       "wrote 00, read FF)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Station s1: 2 passed, 2 failed."), std::string::npos) << out;

    const CliRun report = Run({"report", "job", "--csv", (Scratch() / "r.csv").string()});
    ASSERT_EQ(report.exitCode, 0) << report.err;
    const std::string csv = ReadFile(Scratch() / "r.csv");
    // Five line ends for four units: one line for each unit and a single line besides.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5) << csv;
    EXPECT_NE(csv.find("job,s1,LN30000,PASS,,q0a,USB\\VID_5E2B&PID_6B26\\T0,0x60,QX62,6.2,"),
              std::string::npos)
        << csv;

    const CliRun shown = Run({"--json", "job", "show", "job"});
    const auto counts = shown.Json()["counts"];
    EXPECT_EQ(counts["passed"], 2);
    EXPECT_EQ(counts["failed"], 2);
    // Two units failed but only q2 had taken a serial, so one is spoiled. The three serials handed
    // out, LN30000 to LN30002, leave LN30003 as the next.
    EXPECT_EQ(counts["spoiled"], 1);
    EXPECT_EQ(shown.Json()["job"]["nextSerial"], "LN30003");
    EXPECT_EQ(CheckJobLog(*OpenStore(), "job"), "");
}

// The most units of the log that ran at the same moment: a unit runs from its start to its end.
std::size_t MostUnitsAtOnce(const std::vector<UnitRecord>& units) {
    // It is enough to count at the moments when units start, because the number running can rise
    // only there. For units lasting 0 to 300, 100 to 400 and 300 to 600, the counts at the three
    // starts are 1, 2 and 2, so the result is 2. An empty log gives 0.
    std::size_t most = 0;
    for (const UnitRecord& unit : units) {
        const std::size_t running = static_cast<std::size_t>(
            std::count_if(units.begin(), units.end(), [&unit](const UnitRecord& other) {
                // The end is exclusive, so a unit that starts at the very moment another ends does
                // not overlap it. Without that, a station working one chip after the other could
                // seem to work two at once.
                return other.startedAt <= unit.startedAt && unit.startedAt < other.endedAt;
            }));
        most = std::max(most, running);
    }
    return most;
}

// The same four chips' worth of work is done under each limit, and the overlap is then computed
// from the start and end times in the log.
TEST_F(ProductionCliTest, EveryChipPresentIsWorkedAtOnceUnlessJobsLimitsIt) {
    struct Case {
        std::vector<std::string> jobs;
        std::size_t atOnce;
    };
    // Without --jobs all four chips are expected to run together.
    const Case cases[] = {{{}, 4}, {{"--jobs", "2"}, 2}, {{"--jobs", "1"}, 1}};
    constexpr int kChips = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atOnce);
        // A job for each case, so that its serials begin at LN30000 again and its log holds no
        // other case's units.
        const std::string job = "job" + std::to_string(c.atOnce);
        ASSERT_EQ(CreateJob(job).exitCode, 0);
        // A slow write makes every unit last long enough to overlap the others it may.
        for (int i = 0; i < kChips; ++i) {
            // The job's name is part of the device's name, which keeps the chips of different
            // cases apart though they reuse the positions 0 to 3.
            ASSERT_TRUE(PlugQx62(Bench(), job + "q" + std::to_string(i), i, "WriteDelay=300\r\n"));
        }
        std::vector<std::string> arguments{
            "produce",           job,       "--station",           "s1",
            "--include-present", "--count", std::to_string(kChips)};
        arguments.insert(arguments.end(), c.jobs.begin(), c.jobs.end());
        const CliRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("Station s1: 4 passed, 0 failed."), std::string::npos) << run.out;

        const auto store = OpenStore();
        const std::vector<UnitRecord> units =
            store->ListUnits(store->FindJob(job).value.id, 0).value;
        ASSERT_EQ(units.size(), static_cast<std::size_t>(kChips));
        std::vector<std::string> serials;
        for (const UnitRecord& unit : units)
            serials.push_back(unit.serial);
        // Units running side by side may take their serials in any order; what counts is that the
        // four first serials are used once each.
        std::sort(serials.begin(), serials.end());
        EXPECT_EQ(serials, (std::vector<std::string>{"LN30000", "LN30001", "LN30002", "LN30003"}));
        // Equality tests both sides: a station that went over its limit fails, and so does one
        // that never made full use of it.
        EXPECT_EQ(MostUnitsAtOnce(units), c.atOnce);
        EXPECT_EQ(CheckJobLog(*store, job), "");
        // The next case also works the chips present, up to a count of four, so chips left here
        // would be taken in place of its own.
        for (int i = 0; i < kChips; ++i)
            ASSERT_EQ(RunOnBench({"bench", "unplug", job + "q" + std::to_string(i)}).exitCode, 0);
    }
}

// One chip and a count of 1 give the smallest complete run, in which the position of each object
// is known: the start with the chips present, the unit, the summary.
TEST_F(ProductionCliTest, WithJsonEveryUnitIsOneObjectBetweenTheStartAndTheSummary) {
    ASSERT_EQ(CreateJob("job").exitCode, 0);
    ASSERT_TRUE(PlugQx62(Bench(), "q0", 0));
    const CliRun run =
        Run({"--json", "produce", "job", "--station", "s1", "--include-present", "--count", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<nlohmann::json> objects;
    // With exceptions turned off, a line that is not JSON becomes a discarded value and does not
    // throw, so it still counts towards the number of objects.
    for (std::string line; std::getline(lines, line);)
        objects.push_back(nlohmann::json::parse(line, nullptr, false));
    ASSERT_EQ(objects.size(), 3u) << run.out;
    EXPECT_EQ(objects[0]["present"][0]["port"], "q0a");
    EXPECT_EQ(objects[1]["outcome"], "PASS");
    EXPECT_EQ(objects[1]["serial"], "LN30000");
    EXPECT_EQ(objects[1]["instanceId"], "USB\\VID_5E2B&PID_6B26\\T0");
    // Two hexadecimal digits for each byte: 240 characters are a record of 120 bytes, numbered 0
    // to 119.
    EXPECT_EQ(objects[1]["recordAfter"].get<std::string>().size(), 240u);
    EXPECT_EQ(objects[2]["ok"], true);
    // One of the job's 10000 serials has been used.
    EXPECT_EQ(objects[2]["summary"]["jobCounts"]["left"], 9999);
}

// Without --include-present the station must leave alone the chip it finds at its start and
// program just those that arrive later. The test follows the station through its log, since the
// station keeps running until it is interrupted.
TEST_F(ProductionCliTest, ChipsPluggedWhileTheStationRunsArePassedAndCtrlCStopsItCleanly) {
    ASSERT_EQ(CreateJob("job").exitCode, 0);
    ASSERT_TRUE(PlugQx62(Bench(), "present", 9));
    const fs::path log = Scratch() / "station.log";
    BackgroundProgram station(LORVANE_CLI_PROGRAM, ProduceArguments({"--station", "s1"}), log);
    // This line shows that the station has already sorted out what was present. A chip plugged
    // before that could be taken for one that was there from the start.
    ASSERT_TRUE(WaitForText(log, "Present: presenta QX62 (left alone)")) << ReadFile(log);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "q" + std::to_string(i);
        ASSERT_TRUE(PlugQx62(Bench(), name, i));
        // Waiting for each PASS before plugging the next chip ties the serials to the chips: q0
        // gets LN30000, q1 LN30001 and q2 LN30002.
        ASSERT_TRUE(WaitForText(log, "PASS LN3000" + std::to_string(i) + " " + name + "a"))
            << ReadFile(log);
    }
    // An interrupt is the normal way to end such a station, so it must still print its summary and
    // exit with 0.
    station.Signal(SIGINT);
    EXPECT_EQ(station.Wait(), 0) << ReadFile(log);
    EXPECT_NE(ReadFile(log).find("Station s1: 3 passed, 0 failed."), std::string::npos)
        << ReadFile(log);
}

// Stations are started and killed over and over on the same store and chips, then one run is
// allowed to finish. The log must then account for each number handed out, however the killed runs
// ended.
TEST_F(ProductionCliTest, KillNineAtRandomMomentsNeverHandsOutASerialTwice) {
    ASSERT_EQ(CreateJob("job").exitCode, 0);
    constexpr int kChips = 12;
    for (int i = 0; i < kChips; ++i)
        ASSERT_TRUE(PlugQx62(Bench(), "q" + std::to_string(i), i));
    std::mt19937 random{std::random_device{}()};
    // Up to a quarter of a second, so that the kill may fall while the program is starting as well
    // as while units are being worked.
    std::uniform_int_distribution<int> moment(0, 250);
    const fs::path log = Scratch() / "station.log";
    // Bounded by count and by time.
    const auto end = std::chrono::steady_clock::now() + 40s;
    int killed = 0;
    for (int round = 0; round < 15 && std::chrono::steady_clock::now() < end; ++round) {
        BackgroundProgram station(LORVANE_CLI_PROGRAM,
                                  ProduceArguments({"--station", "s1", "--include-present"}), log);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        station.Signal(SIGKILL);
        // Wait gives the negative signal number for a process that a signal ended. A station that
        // had ended by itself before the kill is not counted.
        killed += station.Wait() == -SIGKILL ? 1 : 0;
    }
    // If no station was really killed, the checks below would pass without having tested anything.
    EXPECT_GT(killed, 0);
    // The next start logs what the killed runs left unconfirmed as spoiled, and programs every
    // chip again (those a killed run passed included).
    const CliRun last = Run({"produce", "job", "--station", "s1", "--include-present",
                             "--reprogram", "--count", std::to_string(kChips)});
    // The count equals the number of chips, and status 0 means that none of them failed, so no
    // chip was left unusable by a kill in the middle of a write.
    EXPECT_EQ(last.exitCode, 0) << last.out << last.err;
    EXPECT_EQ(CheckJobLog(*OpenStore(), "job"), "");

    soci::session sql("sqlite3", "db=\"" + Store() + "\"");
    std::string integrity;
    // SQLite answers with the single row "ok" when it finds no damage, so this checks the file
    // itself, beyond what the log's rows say.
    sql << "PRAGMA integrity_check", soci::into(integrity);
    EXPECT_EQ(integrity, "ok");
}

// Two plans that hold exactly two serials each are used up on the same two chips. The second job
// programs them although they already carry serials of the first, and needs no --reprogram for it.
TEST_F(ProductionCliTest, HexadecimalAndListPlansHandOutTheirSerialsInOrder) {
    // Two hexadecimal digits end at FF, so a plan starting at 0xFE has just HFE and HFF to give.
    ASSERT_EQ(Run({"job", "create", "hex", "--from", golden_.string(), "--serial-prefix", "H",
                   "--serial-first", "0xFE", "--serial-width", "2", "--serial-base", "16"})
                  .exitCode,
              0);
    const fs::path list = Scratch() / "serials.txt";
    // The lines end in CR LF, and the CR must not become part of a serial. CUST-7 stands before
    // CUST-3, so a plan that sorted its list would be noticed.
    WriteBytes(list, "CUST-7\r\nCUST-3\r\n");
    const CliRun listed =
        Run({"job", "create", "list", "--from", golden_.string(), "--serial-list", list.string()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("serials CUST-7..CUST-3 (a list of 2)"), std::string::npos)
        << listed.out;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(PlugQx62(Bench(), "q" + std::to_string(i), i));
    for (const auto& [job, first, second] :
         {std::tuple{"hex", "HFE", "HFF"}, std::tuple{"list", "CUST-7", "CUST-3"}}) {
        // One unit at a time, so that the chips take the serials in the order listed.
        const CliRun run =
            Run({"produce", job, "--station", "s1", "--include-present", "--jobs", "1"});
        // The plan is used up after the two chips: the station stops by itself.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The first serial must be on the first chip and the second on the second, which checks
        // the order as well as the serials.
        EXPECT_NE(run.out.find(std::string("PASS ") + first + " q0a"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find(std::string("PASS ") + second + " q1a"), std::string::npos)
            << run.out;
    }
}

// q0 passes and starts the label program; q1 is made to fail and starts /bin/false, which itself
// fails. The program's failure must show up as a note beside the unit's own reason and nowhere
// else.
TEST_F(ProductionCliTest, LineProgramsGetEachUnitsFieldsAndTheirFailureNeverChangesTheOutcome) {
    ASSERT_EQ(CreateJob("job").exitCode, 0);
    ASSERT_TRUE(PlugQx62(Bench(), "q0", 0));
    ASSERT_TRUE(PlugQx62(Bench(), "q1", 1));
    ASSERT_EQ(RunOnBench({"bench", "fault", "q1", "corrupt", "on"}).exitCode, 0);
    // The label program gets its arguments as they are, no shell between: the "$1" and the ';'
    // reach it as text.
    const fs::path labels = Scratch() / "labels.txt";
    const fs::path label = Scratch() / "label.sh";
    // The script appends one line to the file named by its second argument: its first argument as
    // received, then the unit's fields from the environment.
    WriteBytes(
        label,
        "#!/bin/sh\nprintf '%s|%s|%s|%s|%s|%s\\n' \"$1\" \"$LORVANE_SERIAL\" "
        "\"$LORVANE_OUTCOME\" \"$LORVANE_OPERATOR\" \"$LORVANE_STATION\" \"$LORVANE_REASON\" "
        ">>\"$2\"\n");
    // The program is started directly, so the file needs its execute permission.
    fs::permissions(label, fs::perms::owner_all);
    // One unit at a time, in the order listed, with the reasons in English.
    const CliRun run = Run({"produce", "job", "--station", "s1", "--operator", "erin",
                            "--include-present", "--count", "2", "--jobs", "1", "--on-pass",
                            label.string(), "$1;", labels.string(), "--on-fail", "/bin/false"});
    // The status comes from q1's failed check.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // A single line, because the program for passes is not run for q1. The field after the station
    // is the reason, which is empty for a pass, so the line ends in a bar.
    EXPECT_EQ(ReadFile(labels), "$1;|LN30000|PASS|erin|s1|\n");
    EXPECT_NE(run.out.find("PASS LN30000 q0a QX62\n"), std::string::npos) << run.out;
    EXPECT_NE(
        run.out.find(
            "FAIL LN30001 q1a QX62 The chip does not hold what was written (byte 119: wrote 00, "
            "read FF) "
            "(/bin/false: exit status 1)\n"),
        std::string::npos)
        << run.out;
    const auto units = OpenStore()->ListUnits(OpenStore()->FindJob("job").value.id, 0).value;
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].operatorName, "erin");
    EXPECT_EQ(units[1].outcome, UnitOutcome::Fail);
    // The log keeps the program's result in a field of its own, apart from the outcome and its
    // reason.
    EXPECT_EQ(units[1].hookNote, "/bin/false: exit status 1");
}

// The chip is programmed once, offered again to a station that must skip it, and at last given a
// new serial on request. The counter is read in between, to show that the skipped round used up
// nothing.
TEST_F(ProductionCliTest, ARePluggedProgrammedChipGetsNoSecondSerialUnlessReprogrammed) {
    ASSERT_EQ(CreateJob("job").exitCode, 0);
    ASSERT_TRUE(PlugQx62(Bench(), "q0", 0));
    ASSERT_EQ(
        Run({"produce", "job", "--station", "s1", "--include-present", "--count", "1"}).exitCode,
        0);
    // The same chip again (a new run finds it present, as after taking it out and back in).
    const fs::path log = Scratch() / "again.log";
    {
        // It runs in the background because no --count is given: a skipped chip does not end the
        // run, so the test has to stop the station itself.
        BackgroundProgram station(LORVANE_CLI_PROGRAM,
                                  ProduceArguments({"--station", "s1", "--include-present"}), log);
        EXPECT_TRUE(WaitForText(log, "already programmed: LN30000 q0a QX62")) << ReadFile(log);
        station.Signal(SIGINT);
        EXPECT_EQ(station.Wait(), 0) << ReadFile(log);
    }
    const CliRun shown = Run({"--json", "job", "show", "job"});
    // Still the serial after the first run's LN30000, with one pass counted.
    EXPECT_EQ(shown.Json()["job"]["nextSerial"], "LN30001");
    EXPECT_EQ(shown.Json()["counts"]["passed"], 1);
    const CliRun reprogrammed = Run(
        {"produce", "job", "--station", "s1", "--include-present", "--reprogram", "--count", "1"});
    EXPECT_EQ(reprogrammed.exitCode, 0) << reprogrammed.err;
    // The chip gets the next serial, not its old one again.
    EXPECT_NE(reprogrammed.out.find("PASS LN30001 q0a QX62"), std::string::npos)
        << reprogrammed.out;
}

// q0 has been programmed by the job and q1 is as it was plugged. Checking both against "job" and
// then against "other", which has the same profile but never passed a serial, separates the two
// ways to fail: wrong content, and a serial the job does not know.
TEST_F(ProductionCliTest, VerifyOnlyChecksEachChipAgainstTheProfileAndTheStoreWithoutWriting) {
    ASSERT_EQ(CreateJob("job").exitCode, 0);
    ASSERT_EQ(CreateJob("other").exitCode, 0);
    ASSERT_TRUE(PlugQx62(Bench(), "q0", 0));
    ASSERT_EQ(
        Run({"produce", "job", "--station", "s1", "--include-present", "--count", "1"}).exitCode,
        0);
    ASSERT_TRUE(PlugQx62(Bench(), "q1", 1));
    // Taken after plugging and before the check, to compare with what the chip holds afterwards.
    const std::string fresh = ReadFile(Bench() / "q1" / "memory.bin");
    const CliRun checked = Run({"produce", "job", "--station", "s1", "--verify-only",
                                "--include-present", "--count", "2"});
    EXPECT_EQ(checked.exitCode, 1) << checked.err;
    EXPECT_NE(checked.out.find("CHECK-PASS LN30000 q0a QX62\n"), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find("CHECK-FAIL 6C41300476 q1a QX62 "), std::string::npos)
        << checked.out;
    EXPECT_EQ(ReadFile(Bench() / "q1" / "memory.bin"), fresh);
    // The same chip checked against a job that never passed its serial.
    const CliRun other = Run({"produce", "other", "--station", "s1", "--verify-only",
                              "--include-present", "--count", "2"});
    // The content that passed under "job" fails here: LN30000 is a pass in the other job's log,
    // not in this one's.
    EXPECT_NE(other.out.find("CHECK-FAIL LN30000 q0a QX62 "), std::string::npos) << other.out;
    // The reasons as the log keeps them: a code and its arguments.
    std::vector<std::string> reasons;
    for (const std::string job : {"job", "other"}) {
        const auto store = OpenStore();
        for (const UnitRecord& unit : store->ListUnits(store->FindJob(job).value.id, 0).value) {
            // The first check adds one failure, q1, and the second adds both chips, which makes
            // the three reasons expected below. The pass of q0 under "job" is left out.
            if (unit.outcome == UnitOutcome::CheckFail)
                reasons.push_back(unit.port + " " + unit.reason);
        }
    }
    // Sorting puts the line of q0a first and the two of q1a after it, whatever order the units
    // were logged in.
    std::sort(reasons.begin(), reasons.end());
    ASSERT_EQ(reasons.size(), 3u);
    EXPECT_EQ(reasons[0], "q0a check-serial-not-passed");
    EXPECT_EQ(reasons[1].rfind("q1a check-differs ", 0), 0u) << reasons[1];
    // Both jobs were made from the same golden profile, so the unchanged q1 differs from each in
    // the same way.
    EXPECT_EQ(reasons[1], reasons[2]);

    const CliRun shown = Run({"--json", "job", "show", "job"});
    // Neither check took a serial, and the failed one is not among the job's failed units: the
    // counts are those of the one real run.
    EXPECT_EQ(shown.Json()["job"]["nextSerial"], "LN30001");
    EXPECT_EQ(shown.Json()["counts"]["passed"], 1);
    EXPECT_EQ(shown.Json()["counts"]["failed"], 0);
    const CliRun report = Run({"report", "job"});
    EXPECT_NE(report.out.find("s1  CHECK-PASS LN30000 q0a QX62"), std::string::npos) << report.out;
    // Checking without writing and programming again contradict each other, so the command is
    // refused as wrong usage.
    EXPECT_EQ(Run({"produce", "job", "--verify-only", "--reprogram"}).exitCode, 2);
}

// In the first half each command is given a path with no store, as after a mistyped name, and must
// neither succeed nor leave a file there. In the second half the reading commands work on a store
// whose file may only be read.
TEST_F(ProductionCliTest, OnlyJobCreateMakesAStoreAndTheReadingCommandsWorkOnAReadOnlyFile) {
    const std::string typo = (Scratch() / "typo.db").string();
    for (const std::vector<std::string>& command : {std::vector<std::string>{"job", "list"},
                                                    {"job", "show", "job"},
                                                    {"report", "job"},
                                                    {"job", "close", "job"},
                                                    {"job", "release", "job", "--station", "s1"},
                                                    {"produce", "job"}}) {
        std::vector<std::string> arguments = command;
        arguments.insert(arguments.end(), {"--store", typo, "--lang", "en"});
        const CliRun run = RunOnBench(arguments);
        EXPECT_EQ(run.exitCode, 3) << command[0] << " " << command[1];
        // The whole of standard error is compared, so any further line would fail the case as
        // well.
        EXPECT_EQ(run.err, "lorvane-cli: no store at " + typo + "\n") << command[1];
    }
    // Checked after all six commands, any of which could have created the file by opening it.
    EXPECT_FALSE(fs::exists(typo));

    ASSERT_EQ(CreateJob("job").exitCode, 0);
    // Closing and reopening under two operators' names puts two events into the store for the
    // report to show later.
    ASSERT_EQ(Run({"job", "close", "job", "--operator", "carol"}).exitCode, 0);
    ASSERT_EQ(Run({"job", "reopen", "job", "--operator", "dave"}).exitCode, 0);
    // The job is open again by now, so there is nothing to reopen.
    EXPECT_EQ(Run({"job", "reopen", "job"}).exitCode, 1);
    // From here on nobody may write the file, so the commands that change the store have to come
    // before this line.
    fs::permissions(Store(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = ReadFile(Store());
    EXPECT_EQ(Run({"job", "list"}).exitCode, 0);
    EXPECT_EQ(Run({"job", "show", "job"}).exitCode, 0);
    const CliRun report = Run({"report", "job"});
    EXPECT_EQ(report.exitCode, 0) << report.err;
    EXPECT_NE(report.out.find("  closed by carol on "), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("  reopened by dave on "), std::string::npos) << report.out;
    // The bytes are the same as before the three commands, so reading left no trace in the file.
    EXPECT_EQ(ReadFile(Store()), before);
}

// Job create refuses such a name, so it is written into the table directly. What the listing
// prints must not depend on the store having been filled by this program.
TEST_F(ProductionCliTest, TextAnotherProgramStoredIsShownWithItsControlCharactersEscaped) {
    ASSERT_EQ(CreateJob("job").exitCode, 0);
    {
        // The inner block closes this connection before the program opens the same file.
        soci::session sql("sqlite3", "db=\"" + Store() + "\"");
        sql << "UPDATE production_job SET name = 'job\x1b]0;owned\x07'";
    }
    const CliRun listed = Run({"job", "list"});
    EXPECT_EQ(listed.exitCode, 0);
    // The raw escape byte must be gone, and the next check finds it spelled out as a backslash, an
    // x and two digits, so the name stays readable.
    EXPECT_EQ(listed.out.find('\x1b'), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("job\\x1b]0;owned\\x07  QX62"), std::string::npos) << listed.out;
}

// A station's name belongs to one running process at a time. The test holds s1 with one station
// while a second station and a release both ask for it, then looks at the names that stations
// choose for themselves.
TEST_F(ProductionCliTest, ASecondStationOfARunningNameIsRefusedAndTheDefaultNamesDiffer) {
    ASSERT_EQ(CreateJob("job").exitCode, 0);
    const fs::path log = Scratch() / "first.log";
    BackgroundProgram first(LORVANE_CLI_PROGRAM, ProduceArguments({"--station", "s1"}), log);
    // The name must be in use before the second station asks for it; starting both at once would
    // leave open which of them is refused.
    ASSERT_TRUE(WaitForText(log, "Station s1 on job")) << ReadFile(log);
    const CliRun doubled = Run({"produce", "job", "--station", "s1"});
    EXPECT_EQ(doubled.exitCode, 2);
    EXPECT_NE(doubled.err.find("station s1 is running on host "), std::string::npos) << doubled.err;
    EXPECT_NE(doubled.err.find(" (process "), std::string::npos) << doubled.err;
    // Release settles the units that a stopped station left behind, so it is refused while s1 is
    // still running and may yet confirm its own.
    EXPECT_EQ(Run({"job", "release", "job", "--station", "s1"}).exitCode, 1);

    // Two stations without --station on one host take two names.
    const fs::path log1 = Scratch() / "host1.log", log2 = Scratch() / "host2.log";
    BackgroundProgram host1(LORVANE_CLI_PROGRAM, ProduceArguments({}), log1);
    // The second station is started only once the first has its name, so that the endings -1 and
    // -2 fall to them in this order.
    ASSERT_TRUE(WaitForText(log1, "-1 on job")) << ReadFile(log1);
    BackgroundProgram host2(LORVANE_CLI_PROGRAM, ProduceArguments({}), log2);
    EXPECT_TRUE(WaitForText(log2, "-2 on job")) << ReadFile(log2);
    // All three are stopped and waited for, so that s1 is no longer held when the release below is
    // tried again.
    for (BackgroundProgram* station : {&first, &host1, &host2}) {
        station->Signal(SIGINT);
        EXPECT_EQ(station->Wait(), 0);
    }
    // Stopped cleanly, a name is free again at once.
    const CliRun again = Run({"job", "release", "job", "--station", "s1"});
    // The same command that failed above succeeds now. It finds no unit to settle, because no chip
    // was ever plugged.
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("left no unconfirmed unit"), std::string::npos) << again.out;
}

}  // namespace
}  // namespace lorvane::cli::test
