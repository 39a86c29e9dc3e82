// SPDX-License-Identifier: Apache-2.0
// Four stations on four benches share one job on a PostgreSQL server while chips are plugged into
// all four; one station is killed during a unit and started again. Two stations ride out a
// restart of the server, one with a unit between its verify and its log. Two stations killed during
// a unit leave their serials taken until their leases expire. The server is the
// throwaway one of scripts/with-postgresql.sh (LORVANE_TEST_POSTGRESQL, and
// LORVANE_TEST_POSTGRESQL_CONTROL to stop and start it); without it the tests are skipped.
#include <gtest/gtest.h>

#include <signal.h>

#include <soci/soci.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CliRunner.h"
#include "ProductionBench.h"
#include "store/SociProductionStore.h"

namespace lorvane::cli::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kStations = 4;
constexpr int kChipsPerStation = 5;

// A database of its own on the test server, dropped afterwards.
class TestDatabase {
  public:
    explicit TestDatabase(const std::string& serverUrl) {
        std::string error;
        server_ = store::ParseStoreAddress(serverUrl, error).value();
        name_ = "lorvane_test_" + std::to_string(getpid()) + "_" +
                std::to_string(std::random_device{}() % 100000);
        soci::session sql("postgresql", server_.connection);
        sql << "CREATE DATABASE " + name_;
        url_ = serverUrl.substr(0, serverUrl.rfind('/') + 1) + name_;
    }
    ~TestDatabase() {
        try {
            soci::session sql("postgresql", server_.connection);
            sql << "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)";
        } catch (const std::exception&) {
        }
    }
    const std::string& Url() const { return url_; }

  private:
    store::StoreAddress server_;
    std::string name_;
    std::string url_;
};

std::size_t LinesStartingWith(const std::string& text, const std::string& start) {
    std::istringstream lines(text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

TEST(ProductionPostgresql, FourStationsShareOneJobAndAKilledStationReissuesNoSerial) {
    const char* server = std::getenv("LORVANE_TEST_POSTGRESQL");
    if (server == nullptr)
        GTEST_SKIP() << "no test server: run through scripts/with-postgresql.sh";
    TemporaryFolder scratch;
    TestDatabase database(server);
    const fs::path golden = WriteQx62Golden(scratch.Path());
    const CliRun created = RunProgram(
        LORVANE_CLI_PROGRAM,
        {"job", "create", "job", "--from", golden.string(), "--serial-prefix", "LN3",
         "--serial-first", "0", "--serial-width", "4", "--store", database.Url(), "--lang", "en"},
        scratch.Path());
    ASSERT_EQ(created.exitCode, 0) << created.err;
    // The password came from PGPASSWORD and is shown nowhere.
    EXPECT_NE(created.out.find("store " + database.Url() + ")"), std::string::npos) << created.out;

    std::vector<fs::path> logs;
    std::vector<std::unique_ptr<BackgroundProgram>> stations(kStations);
    const auto start = [&](int s) {
        const fs::path bench = scratch.Path() / ("bench" + std::to_string(s));
        logs.push_back(scratch.Path() / ("station" + std::to_string(s) + "-" +
                                         std::to_string(logs.size()) + ".log"));
        stations[s] = std::make_unique<BackgroundProgram>(
            LORVANE_CLI_PROGRAM,
            std::vector<std::string>{"--bench", bench.string(), "produce", "job", "--station",
                                     "s" + std::to_string(s), "--store", database.Url(), "--lang",
                                     "en"},
            logs.back());
        return logs.back();
    };
    std::array<fs::path, kStations> current;
    for (int s = 0; s < kStations; ++s) {
        MakeEmptyBench(scratch.Path() / ("bench" + std::to_string(s)));
        current[s] = start(s);
    }
    for (int s = 0; s < kStations; ++s)
        ASSERT_TRUE(WaitForText(current[s], "Station s" + std::to_string(s), 10s));

    // Each bench gets its chips one after another, each unplugged once its unit is logged; the
    // last station is killed right after its third chip arrives and started again.
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> moment(0, 150);
    std::vector<std::thread> benches;
    for (int s = 0; s < kStations; ++s) {
        const int killAt = s == kStations - 1 ? 2 : -1;
        const int delay = moment(random);
        benches.emplace_back([&, s, killAt, delay] {
            const fs::path bench = scratch.Path() / ("bench" + std::to_string(s));
            for (int c = 0; c < kChipsPerStation; ++c) {
                const std::string name = "c" + std::to_string(c);
                if (!PlugQx62(bench, name, 100 * s + c))
                    return;
                if (c == killAt) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100 + delay));
                    stations[s]->Signal(SIGKILL);
                    stations[s]->Wait();
                    UnplugDevice(bench, name);
                    current[s] = start(s);
                    WaitForText(current[s], "Station s" + std::to_string(s), 10s);
                    continue;
                }
                WaitForText(current[s], " " + name + "a QX62", 15s);
                UnplugDevice(bench, name);
            }
        });
    }
    for (std::thread& bench : benches)
        bench.join();
    for (int s = 0; s < kStations; ++s) {
        stations[s]->Signal(SIGINT);
        EXPECT_EQ(stations[s]->Wait(), 0) << ReadFile(current[s]);
    }

    std::size_t passLines = 0;
    std::size_t unitLines = 0;
    for (const fs::path& log : logs) {
        const std::string text = ReadFile(log);
        passLines += LinesStartingWith(text, "PASS ");
        unitLines += LinesStartingWith(text, "PASS ") + LinesStartingWith(text, "FAIL ");
    }
    std::string error;
    StoreStatus status;
    const auto store = store::SociProductionStore::Open(
        *store::ParseStoreAddress(database.Url(), error), store::StoreOpening::Existing, status);
    ASSERT_TRUE(store) << status.message;
    // No serial twice, every number handed out on exactly one unit.
    EXPECT_EQ(CheckJobLog(*store, "job"), "");
    const Job job = store->FindJob("job").value;
    const JobCounts counts = store->CountUnits(job).value;
    const auto units = store->ListUnits(job.id, 0).value;
    EXPECT_GE(passLines, static_cast<std::size_t>(kStations * (kChipsPerStation - 1)));
    // The killed station may have logged a PASS it had no time to print.
    EXPECT_GE(counts.passed, passLines);
    EXPECT_LE(counts.passed, passLines + 1);
    EXPECT_EQ(counts.passed + counts.spoiledSerials, job.nextNumber);
    EXPECT_EQ(counts.inProgress, 0u);
    // Every unit a station printed is a row; the killed unit, if it took a serial, is one more.
    EXPECT_GE(units.size(), unitLines);
    EXPECT_LE(units.size(), unitLines + 1);
}

// Runs the server control script of with-postgresql.sh: "stop" or "start".
bool ControlServer(const std::string& action) {
    const char* control = std::getenv("LORVANE_TEST_POSTGRESQL_CONTROL");
    return control != nullptr && std::system((std::string(control) + " " + action).c_str()) == 0;
}

TEST(ProductionPostgresql, StationsRideOutAServerRestartAndAVerifiedUnitEndsPassFromTheJournal) {
    const char* server = std::getenv("LORVANE_TEST_POSTGRESQL");
    if (server == nullptr || std::getenv("LORVANE_TEST_POSTGRESQL_CONTROL") == nullptr)
        GTEST_SKIP() << "no test server: run through scripts/with-postgresql.sh";
    TemporaryFolder scratch;
    TestDatabase database(server);
    // The stations' journals go to the test's folder, for this test only.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> previous =
        dataHome ? std::optional<std::string>(dataHome) : std::nullopt;
    setenv("XDG_DATA_HOME", (scratch.Path() / "data").c_str(), 1);
    struct RestoreDataHome {
        std::optional<std::string> value;
        ~RestoreDataHome() {
            if (value)
                setenv("XDG_DATA_HOME", value->c_str(), 1);
            else
                unsetenv("XDG_DATA_HOME");
        }
    } restoreDataHome{previous};
    const fs::path golden = WriteQx62Golden(scratch.Path());
    ASSERT_EQ(RunProgram(LORVANE_CLI_PROGRAM,
                         {"job", "create", "job", "--from", golden.string(), "--serial-prefix",
                          "LN3", "--serial-first", "0", "--serial-width", "4", "--store",
                          database.Url(), "--lang", "en"},
                         scratch.Path())
                  .exitCode,
              0);
    std::array<fs::path, 2> benches{scratch.Path() / "bench-a", scratch.Path() / "bench-b"};
    std::array<fs::path, 2> logs{scratch.Path() / "a.log", scratch.Path() / "b.log"};
    std::vector<std::unique_ptr<BackgroundProgram>> stations;
    for (int s = 0; s < 2; ++s) {
        MakeEmptyBench(benches[s]);
        stations.push_back(std::make_unique<BackgroundProgram>(
            LORVANE_CLI_PROGRAM,
            std::vector<std::string>{"--bench", benches[s].string(), "produce", "job", "--station",
                                     s == 0 ? "a" : "b", "--store", database.Url(), "--lang", "en"},
            logs[s]));
        ASSERT_TRUE(WaitForText(logs[s], " on job")) << ReadFile(logs[s]);
    }

    // A slow chip on a: once its serial is taken, the server stops during its write.
    ASSERT_TRUE(PlugQx62(benches[0], "slow", 0, "WriteDelay=2500\r\n"));
    std::string error;
    const store::StoreAddress address = *store::ParseStoreAddress(database.Url(), error);
    bool taken = false;
    for (int i = 0; i < 200 && !taken; ++i) {
        soci::session sql("postgresql", address.connection);
        long long count = 0;
        sql << "SELECT COUNT(*) FROM production_unit WHERE outcome = 'TAKEN'", soci::into(count);
        taken = count > 0;
        if (!taken)
            std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(taken);
    ASSERT_TRUE(ControlServer("stop"));
    // b was waiting; a chip arrives there while the server is down: it is not started.
    ASSERT_TRUE(PlugQx62(benches[1], "c1", 1));
    EXPECT_TRUE(WaitForText(logs[0], "PASS LN30000 slowa QX62 (log pending)", 15s))
        << ReadFile(logs[0]);
    EXPECT_TRUE(WaitForText(logs[1], "the store is unreachable, retrying", 15s))
        << ReadFile(logs[1]);
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(ControlServer("start"));

    EXPECT_TRUE(WaitForText(logs[0], "Logged from the journal: PASS LN30000 slowa QX62", 30s))
        << ReadFile(logs[0]);
    EXPECT_TRUE(WaitForText(logs[1], "PASS LN30001 c1a QX62", 30s)) << ReadFile(logs[1]);
    for (auto& station : stations) {
        station->Signal(SIGINT);
        EXPECT_EQ(station->Wait(), 0);
    }
    for (const fs::path& log : logs) {
        // One line a message: no statement, no record bytes.
        EXPECT_EQ(ReadFile(log).find("UPDATE"), std::string::npos) << ReadFile(log);
        EXPECT_EQ(ReadFile(log).find("INSERT"), std::string::npos) << ReadFile(log);
    }

    StoreStatus status;
    const auto store =
        store::SociProductionStore::Open(address, store::StoreOpening::Existing, status);
    ASSERT_TRUE(store) << status.message;
    EXPECT_EQ(CheckJobLog(*store, "job"), "");
    const Job job = store->FindJob("job").value;
    const JobCounts counts = store->CountUnits(job).value;
    EXPECT_EQ(counts.passed, 2u);
    EXPECT_EQ(counts.spoiledSerials, 0u);
    EXPECT_EQ(counts.inProgress, 0u);
    EXPECT_EQ(job.nextNumber, 2u);
}

// The units a station name holds Taken, as the store lists them.
std::vector<std::string> TakenSerials(ProductionStore& store, const Job& job,
                                      const std::string& station) {
    std::vector<std::string> serials;
    for (const UnitRecord& unit : store.ListUnits(job.id, 0).value) {
        if (unit.station == station && unit.outcome == UnitOutcome::Taken)
            serials.push_back(unit.serial);
    }
    return serials;
}

TEST(ProductionPostgresql, AKilledStationsLeaseExpiresAndItsTakenUnitsAreSpoiledThen) {
    const char* server = std::getenv("LORVANE_TEST_POSTGRESQL");
    if (server == nullptr)
        GTEST_SKIP() << "no test server: run through scripts/with-postgresql.sh";
    TemporaryFolder scratch;
    TestDatabase database(server);
    const fs::path golden = WriteQx62Golden(scratch.Path());
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--store", database.Url(), "--lang", "en"});
        return RunProgram(LORVANE_CLI_PROGRAM, arguments, scratch.Path());
    };
    ASSERT_EQ(run({"job", "create", "job", "--from", golden.string(), "--serial-prefix", "LN3",
                   "--serial-first", "0", "--serial-width", "4"})
                  .exitCode,
              0);
    std::string error;
    StoreStatus status;
    const auto store = store::SociProductionStore::Open(
        *store::ParseStoreAddress(database.Url(), error), store::StoreOpening::Existing, status);
    ASSERT_TRUE(store) << status.message;

    // Stations a and b each take a serial for a slow chip and are killed during its write: they
    // neither log the unit nor end their leases.
    const std::array<std::string, 2> names{"a", "b"};
    std::array<fs::path, 2> benches;
    std::array<std::vector<std::string>, 2> taken;
    for (std::size_t s = 0; s < names.size(); ++s) {
        benches[s] = scratch.Path() / ("bench-" + names[s]);
        MakeEmptyBench(benches[s]);
        const fs::path log = scratch.Path() / (names[s] + ".log");
        BackgroundProgram station(LORVANE_CLI_PROGRAM,
                                  {"--bench", benches[s].string(), "produce", "job", "--station",
                                   names[s], "--store", database.Url(), "--lang", "en"},
                                  log);
        ASSERT_TRUE(WaitForText(log, "Station " + names[s] + " on job")) << ReadFile(log);
        ASSERT_TRUE(PlugQx62(benches[s], "slow", static_cast<int>(s), "WriteDelay=20000\r\n"));
        const Job job = store->FindJob("job").value;
        for (int i = 0; i < 500 && taken[s].empty(); ++i) {
            taken[s] = TakenSerials(*store, job, names[s]);
            if (taken[s].empty())
                std::this_thread::sleep_for(20ms);
        }
        ASSERT_EQ(taken[s].size(), 1u) << ReadFile(log);
        station.Signal(SIGKILL);
        station.Wait();
    }

    // The leases are still live: a release is refused, naming where the station runs, and
    // spoils nothing.
    const CliRun early = run({"job", "release", "job", "--station", "a"});
    EXPECT_EQ(early.exitCode, 1) << early.out << early.err;
    EXPECT_NE(early.err.find("station a is running on host "), std::string::npos) << early.err;
    EXPECT_EQ(TakenSerials(*store, store->FindJob("job").value, "a"), taken[0]);

    // Once a's lease has expired, the release spoils its unit.
    CliRun released = early;
    for (int i = 0; i < 60 && released.exitCode != 0; ++i) {
        std::this_thread::sleep_for(500ms);
        released = run({"job", "release", "job", "--station", "a"});
    }
    ASSERT_EQ(released.exitCode, 0) << released.out << released.err;
    EXPECT_NE(released.out.find("Released station a of job job: logged 1 unit(s) as SPOILED: " +
                                taken[0][0]),
              std::string::npos)
        << released.out;

    // b's lease has expired too: b's next start spoils its unit, then runs as usual.
    UnplugDevice(benches[1], "slow");
    const fs::path restartLog = scratch.Path() / "b-again.log";
    BackgroundProgram again(LORVANE_CLI_PROGRAM,
                            {"--bench", benches[1].string(), "produce", "job", "--station", "b",
                             "--store", database.Url(), "--lang", "en"},
                            restartLog);
    ASSERT_TRUE(WaitForText(restartLog,
                            "Logged 1 unit(s) that this station's last run left unconfirmed as "
                            "SPOILED: " +
                                taken[1][0]))
        << ReadFile(restartLog);
    // Its new lease is live: another station of the name is refused.
    const CliRun doubled = RunProgram(LORVANE_CLI_PROGRAM,
                                      {"--bench", benches[0].string(), "produce", "job",
                                       "--station", "b", "--store", database.Url(), "--lang", "en"},
                                      scratch.Path());
    EXPECT_EQ(doubled.exitCode, 2) << doubled.out << doubled.err;
    EXPECT_NE(doubled.err.find("station b is running on host "), std::string::npos) << doubled.err;
    again.Signal(SIGINT);
    EXPECT_EQ(again.Wait(), 0) << ReadFile(restartLog);

    const Job job = store->FindJob("job").value;
    EXPECT_EQ(CheckJobLog(*store, "job"), "");
    const JobCounts counts = store->CountUnits(job).value;
    EXPECT_EQ(counts.spoiledSerials, 2u);
    EXPECT_EQ(counts.inProgress, 0u);
    EXPECT_EQ(job.nextNumber, 2u);
}

}  // namespace
}  // namespace lorvane::cli::test
