// SPDX-License-Identifier: Apache-2.0
// lorvane-cli under concurrency and crashes, as processes on a temporary bench: two writes on one
// device at once never lose a change; a device held by another program fails a command with the
// busy message after a bounded wait; a save or write killed at any moment leaves the old or the
// new file, never a torn one, and the next write leaves no temporary file behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CliRunner.h"

namespace lorvane::cli::test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each test stops starting rounds after this long, whatever its round count.
constexpr std::chrono::seconds kTimeBound{20};

constexpr const char* kSinglePortChipPort = "ttyUSB1";  // 02-qx72, compact layout
constexpr const char* kSinglePortChipFolder = "02-qx72";
constexpr const char* kDualPortChipFirstPort = "ttyUSB5";  // 06-qx62, full layout
constexpr const char* kDualPortChipSecondPort = "ttyUSB6";

class ConcurrencyTest : public TemplateBenchTest {
  protected:
    // Runs with its output in a folder of its own (`name`), so that runs can overlap.
    // In English: the tests read the messages' words.
    CliRun Run(std::vector<std::string> arguments, const std::string& name = "main") const {
        arguments.insert(arguments.begin(), {"--lang", "en"});
        const fs::path output = Scratch() / ("run-" + name);
        fs::create_directories(output);
        return RunOnBench(std::move(arguments), LORVANE_CLI_PROGRAM, output);
    }

    nlohmann::json ReadForm(const std::string& port) const {
        return Run({"--json", "read", "--port", port}).Json()["form"];
    }

    // Starts lorvane-cli, kills it with SIGKILL after `delay` and reaps it.
    void RunAndKill(std::vector<std::string> arguments, std::chrono::microseconds delay) const {
        BackgroundProgram run(LORVANE_CLI_PROGRAM, WithBench(std::move(arguments)), "/dev/null");
        ASSERT_TRUE(run.Started());
        std::this_thread::sleep_for(delay);
        run.Signal(SIGKILL);
        run.Wait();
    }
};

std::string FieldText(const nlohmann::json& form, const char* label) {
    return form[label]["text"].get<std::string>();
}

// The names in `folder` that start with "." and end with ".tmp": the store's temporary files.
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") && name.ends_with(".tmp"))
            names.push_back(name);
    }
    return names;
}

struct RacePorts {
    const char* what;
    const char* serialWriter;
    const char* productWriter;
};

TEST_F(ConcurrencyTest, TwoWritesOnOneDeviceEndWithBothChangesOrOneBusyFailure) {
    const RacePorts cases[] = {
        {"single-port chip", kSinglePortChipPort, kSinglePortChipPort},
        {"dual-port chip, one port each", kDualPortChipFirstPort, kDualPortChipSecondPort},
    };
    const Clock::time_point end = Clock::now() + kTimeBound;
    int rounds = 0;
    for (const RacePorts& c : cases) {
        for (int round = 0; round < 15 && Clock::now() < end; ++round, ++rounds) {
            const std::string serial = "S" + std::to_string(1000 + round);
            const std::string product = "P" + std::to_string(1000 + round);
            CliRun serialRun;
            CliRun productRun;
            std::thread serialWriter([&] {
                serialRun = Run({"write", "--port", c.serialWriter, "--serial", serial}, "serial");
            });
            std::thread productWriter([&] {
                productRun =
                    Run({"write", "--port", c.productWriter, "--product", product}, "product");
            });
            serialWriter.join();
            productWriter.join();

            const nlohmann::json form = ReadForm(c.serialWriter);
            const bool serialWritten = FieldText(form, "Serial String") == serial;
            const bool productWritten = FieldText(form, "Product String") == product;
            // Each write that reported success is on the chip; one that failed, failed busy.
            for (const auto& [run, written] :
                 {std::pair{&serialRun, serialWritten}, std::pair{&productRun, productWritten}}) {
                if (run->exitCode == 0) {
                    EXPECT_TRUE(written) << c.what << " round " << round << ": a change is lost";
                } else {
                    EXPECT_NE(run->err.find("is busy"), std::string::npos)
                        << c.what << " round " << round << ": " << run->err;
                }
            }
            EXPECT_TRUE(serialRun.exitCode == 0 || productRun.exitCode == 0)
                << c.what << " round " << round;
        }
    }
    EXPECT_GE(rounds, 4);
}

TEST_F(ConcurrencyTest, ADeviceHeldByAnotherProgramFailsTheCommandBusyAfterAWait) {
    // Another Lorvane's device lock: a write lock of its own open on the chip's port file.
    const fs::path portFile = Bench() / kSinglePortChipFolder / kSinglePortChipPort;
    const int held = ::open(portFile.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &whole), 0);
    const std::string memory = ReadFile(Bench() / kSinglePortChipFolder / "memory.bin");

    const CliRun busy = Run({"write", "--port", kSinglePortChipPort, "--serial", "BUSY1"});
    ::close(held);

    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_EQ(busy.err,
              "lorvane-cli: device 1 is busy: another program's command holds it (waited 5 "
              "seconds)\n");
    EXPECT_EQ(ReadFile(Bench() / kSinglePortChipFolder / "memory.bin"), memory);
    // Released: the next command works.
    EXPECT_EQ(Run({"write", "--port", kSinglePortChipPort, "--serial", "FREE1"}).exitCode, 0);
}

TEST_F(ConcurrencyTest, KilledSavesAndWritesLeaveTheOldOrTheNewFileAndNoStaleTemporary) {
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> delay(0, 40000);  // microseconds; a command takes ~30 ms
    const fs::path saves = Scratch() / "saves";
    fs::create_directories(saves);
    const fs::path saved = saves / "golden.cfg";
    const fs::path reference = Scratch() / "reference.cfg";
    const fs::path memoryFile = Bench() / kSinglePortChipFolder / "memory.bin";
    ASSERT_EQ(Run({"save", saved.string(), "--port", kSinglePortChipPort}).exitCode, 0);

    const Clock::time_point end = Clock::now() + kTimeBound;
    int rounds = 0;
    for (int round = 0; round < 25 && Clock::now() < end; ++round, ++rounds) {
        // What a whole save gives now, beside the file.
        ASSERT_EQ(
            Run({"save", reference.string(), "--port", kSinglePortChipPort, "--force"}).exitCode,
            0);
        const std::string oldFile = ReadFile(saved);
        RunAndKill({"save", saved.string(), "--port", kSinglePortChipPort, "--force"},
                   std::chrono::microseconds(delay(random)));
        const std::string file = ReadFile(saved);
        EXPECT_TRUE(file == oldFile || file == ReadFile(reference)) << "round " << round << file;

        const std::string oldMemory = ReadFile(memoryFile);
        const std::string serial = "K" + std::to_string(100000 + round);
        RunAndKill({"write", "--port", kSinglePortChipPort, "--serial", serial},
                   std::chrono::microseconds(delay(random)));
        const std::string memory = ReadFile(memoryFile);
        EXPECT_EQ(memory.size(), 64u) << "round " << round;
        if (memory != oldMemory) {
            EXPECT_EQ(FieldText(ReadForm(kSinglePortChipPort), "Serial String"), serial)
                << "round " << round;
        }
    }
    EXPECT_GE(rounds, 10);

    // The next write of each target removes what the killed ones left.
    ASSERT_EQ(Run({"save", saved.string(), "--port", kSinglePortChipPort, "--force"}).exitCode, 0);
    ASSERT_EQ(Run({"write", "--port", kSinglePortChipPort, "--serial", "LAST1"}).exitCode, 0);
    EXPECT_EQ(Temporaries(saves), std::vector<std::string>{});
    EXPECT_EQ(Temporaries(memoryFile.parent_path()), std::vector<std::string>{});
    EXPECT_EQ(FieldText(ReadForm(kSinglePortChipPort), "Serial String"), "LAST1");
}

}  // namespace
}  // namespace lorvane::cli::test
