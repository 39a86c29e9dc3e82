// SPDX-License-Identifier: Apache-2.0
// Four stations on four benches share one job on a PostgreSQL server while chips are plugged into
// all four; one station is killed during a unit and started again. The server is the throwaway
// one of scripts/with-postgresql.sh (LORVANE_TEST_POSTGRESQL); without it the test is skipped.
#include <gtest/gtest.h>

#include <signal.h>

#include <soci/soci.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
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
    const CliRun created =
        RunProgram(LORVANE_CLI_PROGRAM,
                   {"job", "create", "job", "--from", golden.string(), "--serial-prefix", "LN3",
                    "--serial-first", "0", "--serial-width", "4", "--store", database.Url()},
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
                                     "s" + std::to_string(s), "--store", database.Url()},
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

}  // namespace
}  // namespace lorvane::cli::test
