// SPDX-License-Identifier: Apache-2.0
// The history of manual writes: every write and restore that reached a chip adds one JSON line to
// $XDG_STATE_HOME/lorvane/history.jsonl with the record before and after; `history` shows them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CliRunner.h"

namespace lorvane::cli::test {
namespace {

namespace fs = std::filesystem;

// Runs lorvane-cli against a simulated dual-port chip and compares the history file with copies of
// the chip's memory taken between commands. Run starts one command on the bench, Memory returns
// the chip's bytes at that moment, and Entries parses the history file into one JSON value for
// each line. Hex turns a memory copy into the text form that the entries hold, so the two can be
// compared directly. A copy has to be taken before the command that changes the chip, because the
// bench keeps only the current bytes.
constexpr const char* kDualPort = "ttyUSB5";
constexpr const char* kDualFolder = "06-qx62";

// Two uppercase digits per byte, high half first: the byte 0xB5 gives "B5". The cast to unsigned
// char matters where char is signed, since a byte from 0x80 up would otherwise give a negative
// index into kDigits.
std::string Hex(const std::string& bytes) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

class HistoryTest : public TemplateBenchTest {
  protected:
    // Adds no language option, so a test that reads translated words has to pass --lang itself.
    CliRun Run(std::vector<std::string> arguments) const {
        return RunOnBench(std::move(arguments));
    }
    // Expects a file of whole lines, each closed by a line end, and parse throws on a line that is
    // not JSON. The test that appends a cut line therefore counts entries through the history
    // command instead.
    std::vector<nlohmann::json> Entries() const {
        std::vector<nlohmann::json> entries;
        const std::string text = ReadFile(Scratch() / "state" / "lorvane" / "history.jsonl");
        for (std::size_t begin = 0; begin < text.size();) {
            const std::size_t end = text.find('\n', begin);
            entries.push_back(nlohmann::json::parse(text.substr(begin, end - begin)));
            begin = end + 1;
        }
        return entries;
    }
    std::string Memory() const { return ReadFile(Bench() / kDualFolder / "memory.bin"); }
};

TEST_F(HistoryTest, EveryWriteAndRestoreIsOneLineWithTheRecordBeforeAndAfter) {
    const std::string original = Memory();
    ASSERT_EQ(Run({"backup", (Scratch() / "dual.bin").string(), "--port", kDualPort}).exitCode, 0);
    ASSERT_EQ(Run({"write", "--port", kDualPort, "--serial", "HIST01"}).exitCode, 0);
    const std::string written = Memory();
    ASSERT_EQ(Run({"restore", (Scratch() / "dual.bin").string(), "--port", kDualPort}).exitCode, 0);
    // Commands that do not reach the chip keep nothing: a read, a refused field, a backup.
    ASSERT_EQ(Run({"read", "--port", kDualPort}).exitCode, 0);
    ASSERT_EQ(Run({"write", "--port", kDualPort, "--vid", ""}).exitCode, 1);

    const std::vector<nlohmann::json> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    // The two references bind to the memory copies above. The restore puts the backup back, so its
    // before is the write's after, and its after is the original record.
    const struct {
        const char* action;
        const std::string& before;
        const std::string& after;
        const char* outcome;
    } cases[] = {{"write", original, written, "writeSucceeded"},
                 {"restore", written, original, "restoreVerified"}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const nlohmann::json& entry = entries[i];
        SCOPED_TRACE(cases[i].action);
        EXPECT_EQ(entry["action"], cases[i].action);
        EXPECT_EQ(entry["program"], "lorvane-cli");
        EXPECT_EQ(entry["port"], kDualPort);
        EXPECT_EQ(entry["chipName"], "QX62");
        EXPECT_EQ(entry["chipType"], "0x60");
        EXPECT_EQ(entry["layout"], "full");
        EXPECT_EQ(entry["before"], Hex(cases[i].before));
        EXPECT_EQ(entry["after"], Hex(cases[i].after));
        EXPECT_EQ(entry["outcome"], cases[i].outcome);
        EXPECT_FALSE(entry["user"].get<std::string>().empty());
        // The time differs on each run, so only its length is compared: 20 characters, as in the
        // sample.
        EXPECT_EQ(entry["time"].get<std::string>().size(),
                  std::string("2026-12-21T20:05:00Z").size());
    }

    const CliRun listed = Run({"--json", "history"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.Json()["entries"].size(), 2u);
    const CliRun text = Run({"history"});
    // Whatever stands before the program's name in the row is not compared; the line end pins the
    // outcome as the last column.
    EXPECT_NE(text.out.find("  lorvane-cli  restore  ttyUSB5  QX62  restoreVerified\n"),
              std::string::npos)
        << text.out;
}

TEST_F(HistoryTest, AFailedWriteIsKeptWithItsOutcomeAndABrokenLineIsSkipped) {
    ASSERT_EQ(Run({"bench", "fault", kDualFolder, "write", "on"}).exitCode, 0);
    EXPECT_EQ(Run({"write", "--port", kDualPort, "--serial", "NOPE"}).exitCode, 1);
    std::vector<nlohmann::json> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["outcome"], "writeFailed");
    // The key is present but empty when the write failed, as no record after it was kept.
    EXPECT_EQ(entries[0]["after"], "");

    // A line cut by a crash does not hide the others.
    const fs::path file = Scratch() / "state" / "lorvane" / "history.jsonl";
    // The old content is read before the next statement opens the file, which empties it. The
    // added piece ends inside a string and has no line end.
    std::string content = ReadFile(file) + "{\"time\":\"2026-";
    std::ofstream(file, std::ios::binary) << content;
    const CliRun listed = Run({"--json", "history"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.Json()["entries"].size(), 1u);
}

// A restore that reached the chip is kept, failed or not, with what the chip held before; one
// refused before any write is not.
TEST_F(HistoryTest, AFailedRestoreIsKeptAndARefusedOneIsNot) {
    const std::string backup = (Scratch() / "dual.bin").string();
    ASSERT_EQ(Run({"backup", backup, "--port", kDualPort}).exitCode, 0);
    const std::string other = (Scratch() / "other.bin").string();
    std::ofstream(other, std::ios::binary) << "not a backup";
    EXPECT_EQ(Run({"restore", other, "--port", kDualPort}).exitCode, 1);
    // The backup and the refused restore must not even create the file, so the single entry found
    // further down can only come from the failed restore.
    EXPECT_FALSE(fs::exists(Scratch() / "state" / "lorvane" / "history.jsonl"));

    const std::string before = Memory();
    ASSERT_EQ(Run({"bench", "fault", kDualFolder, "write", "on"}).exitCode, 0);
    EXPECT_EQ(Run({"restore", backup, "--port", kDualPort}).exitCode, 1);
    const std::vector<nlohmann::json> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["action"], "restore");
    EXPECT_EQ(entries[0]["outcome"], "writeFailed");
    EXPECT_EQ(entries[0]["before"], Hex(before));
    EXPECT_EQ(entries[0]["after"], "");
}

TEST_F(HistoryTest, NoHistoryYetIsNoFailure) {
    const CliRun listed = Run({"--lang", "en", "history"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_NE(listed.out.find("No writes yet"), std::string::npos);
}

}  // namespace
}  // namespace lorvane::cli::test
