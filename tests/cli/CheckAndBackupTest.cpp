// SPDX-License-Identifier: Apache-2.0
// lorvane-cli's commands that check a chip without writing it and keep its raw record: verify
// against a .cfg file, backup and restore of the record, and write --from with --keep-serial.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CliRunner.h"

namespace lorvane::cli::test {
namespace {

namespace fs = std::filesystem;

// The tests run the command-line program as a separate process against a private copy of the bench
// template, and judge it by exit code, by words or JSON keys in its output and by the bytes in a
// device's memory.bin. Run and RunJson put program-wide options ahead of the command word, then
// RunOnBench adds the bench path. What one command leaves in the bench or the scratch folder is
// the next one's input, so a save or backup has to come before the change it is compared with.
constexpr const char* kDualPort = "ttyUSB5";     // QX62, chip type 0x60, full layout
constexpr const char* kQuadPort = "ttyUSB9";     // QX94, chip type 0xD1, full layout
constexpr const char* kCompactPort = "ttyUSB1";  // QX72, chip type 0x20, compact layout
constexpr const char* kDualFolder = "06-qx62";

class CheckAndBackupTest : public TemplateBenchTest {
  protected:
    // In English: the tests read the messages' words.
    CliRun Run(std::vector<std::string> arguments) const {
        // The order of insertion matters: RunJson puts --json in front first, then this line puts
        // the language before it. A verify call thus ends up as --bench BENCH --lang en --json
        // verify, with the program's options all ahead of the command word.
        arguments.insert(arguments.begin(), {"--lang", "en"});
        return RunOnBench(std::move(arguments));
    }
    CliRun RunJson(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "--json");
        return Run(std::move(arguments));
    }
    // Reads the simulated chip's record from disk, past the program, so a test notices a change
    // even when the program's own output does not tell of it.
    std::string Memory(const char* folder) const {
        return ReadFile(Bench() / folder / "memory.bin");
    }
    // Only builds the path. Nothing is created, which the missing.bin case of the restore test
    // depends on.
    std::string File(const char* name) const { return (Scratch() / name).string(); }
};

TEST_F(CheckAndBackupTest, VerifyListsEachFieldThatDiffers) {
    ASSERT_EQ(Run({"save", File("golden.cfg"), "--port", kDualPort}).exitCode, 0);

    const CliRun same = RunJson({"verify", "--port", kDualPort, "--against", File("golden.cfg")});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.Json()["outcome"], "same");
    EXPECT_TRUE(same.Json()["differences"].empty());

    // One value changes and one field is switched off, which covers both kinds of difference. The
    // other fields stay as saved, hence exactly two entries, with pid before product.
    ASSERT_EQ(Run({"write", "--port", kDualPort, "--pid", "1234", "--no-product"}).exitCode, 0);
    const CliRun different =
        RunJson({"verify", "--port", kDualPort, "--against", File("golden.cfg")});
    // Exit code 1 also stands for refusals, so the outcome key is what tells a difference from a
    // failure.
    EXPECT_EQ(different.exitCode, 1);
    EXPECT_EQ(different.Json()["outcome"], "different");
    const nlohmann::json differences = different.Json()["differences"];
    ASSERT_EQ(differences.size(), 2u) << differences.dump();
    EXPECT_EQ(differences[0]["field"], "pid");
    EXPECT_EQ(differences[0]["chip"]["value"], "1234");
    EXPECT_EQ(differences[0]["file"]["value"], "6B26");
    EXPECT_EQ(differences[1]["field"], "product");
    EXPECT_FALSE(differences[1]["chip"]["present"].get<bool>());
    // The form printed is the chip's, not the file's.
    EXPECT_EQ(different.Json()["fields"]["pid"]["value"], "1234");

    const CliRun text = Run({"verify", "--port", kDualPort, "--against", File("golden.cfg")});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_NE(text.out.find("pid: chip 1234, file 6B26\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("product: chip (none), file USB Dual Serial\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.err.find("differs from"), std::string::npos) << text.err;
}

TEST_F(CheckAndBackupTest, VerifyChangesNothingInTheChip) {
    // The file comes from a chip of another type. verify compares it all the same and lists
    // chipType first, whereas write --from refuses such a file unless --any-family is given.
    ASSERT_EQ(Run({"save", File("quad.cfg"), "--port", kQuadPort}).exitCode, 0);
    const std::string before = Memory(kDualFolder);
    const CliRun other = RunJson({"verify", "--port", kDualPort, "--against", File("quad.cfg")});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_EQ(other.Json()["differences"][0]["field"], "chipType");
    EXPECT_EQ(Memory(kDualFolder), before);
}

TEST_F(CheckAndBackupTest, RestoreBringsBackTheBackedUpRecordVerified) {
    const std::string original = Memory(kDualFolder);
    const CliRun backup = RunJson({"backup", File("dual.bin"), "--port", kDualPort});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    EXPECT_EQ(backup.Json()["outcome"], "backupWritten");
    const std::string file = ReadFile(File("dual.bin"));
    // 20 bytes precede the raw record, and a full-layout record has 120, so the file has 140. From
    // offset 20 on it must equal memory.bin byte for byte.
    ASSERT_EQ(file.size(), 20u + 120u);
    EXPECT_EQ(file.substr(20), original);

    // An existing backup is replaced only with --force.
    EXPECT_EQ(Run({"backup", File("dual.bin"), "--port", kDualPort}).exitCode, 1);

    ASSERT_EQ(Run({"write", "--port", kDualPort, "--vid", "1234", "--serial", "CHANGED"}).exitCode,
              0);
    // Without a real change here, a restore that did nothing would pass the comparisons below.
    ASSERT_NE(Memory(kDualFolder), original);
    const CliRun restored = RunJson({"restore", File("dual.bin"), "--port", kDualPort});
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(restored.Json()["outcome"], "restoreVerified");
    // The form shows what the chip holds now: the backup's serial again.
    EXPECT_NE(restored.Json()["fields"]["serial"]["value"], "CHANGED");
    // Changed once more so that the restore in text form also has something to bring back; the
    // last comparison then judges that second restore.
    ASSERT_EQ(Run({"write", "--port", kDualPort, "--serial", "CHANGED"}).exitCode, 0);
    const CliRun text = Run({"restore", File("dual.bin"), "--port", kDualPort});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("written and verified"), std::string::npos) << text.out;
    EXPECT_EQ(Memory(kDualFolder), original);
}

TEST_F(CheckAndBackupTest, RestoreRefusesAnotherFamilyASizeOrADamagedFile) {
    ASSERT_EQ(Run({"backup", File("dual.bin"), "--port", kDualPort}).exitCode, 0);
    const std::string good = ReadFile(File("dual.bin"));
    // Returns the path so that the table below can create its files in place. The unnamed stream
    // closes at the end of its statement, so the bytes are on disk before the path is used.
    const auto writeVariant = [&](const char* name, std::string bytes) {
        std::ofstream(File(name), std::ios::binary) << bytes;
        return File(name);
    };
    std::string flipped = good;
    // Offset 50 lies 30 bytes into the record, which starts at 20. One bit changes and the length
    // stays 140, so only a check of the content can notice it.
    flipped[50] = static_cast<char>(flipped[50] ^ 0x10);
    const struct {
        std::string file;
        const char* port;
        const char* outcome;
        const char* reason;
    } cases[] = {
        {File("dual.bin"), kQuadPort, "backupOtherChipType", "this chip is of type 0xD1"},
        {File("dual.bin"), kCompactPort, "backupOtherChipType", "this chip is of type 0x20"},
        {writeVariant("flipped.bin", flipped), kDualPort, "backupDamaged", "is damaged"},
        {writeVariant("short.bin", good.substr(0, good.size() - 1)), kDualPort, "backupDamaged",
         "is damaged"},
        {writeVariant("other.bin", "[MODULE]\r\nVid=5E2B\r\n"), kDualPort, "notABackup",
         "is no Lorvane backup"},
        {writeVariant("long.bin", good + "x"), kDualPort, "backupDamaged", "is damaged"},
        {writeVariant("large.bin", good + std::string(4096, 'x')), kDualPort, "notABackup",
         "is no Lorvane backup"},
        {File("missing.bin"), kDualPort, "backupUnreadable", "cannot be read"},
    };
    // Taken after the backup and before the loop, so that the comparisons behind the loop show
    // that the refused restores wrote nothing to these two chips.
    const std::string quadBefore = Memory("08-qx94");
    const std::string dualBefore = Memory(kDualFolder);
    for (const auto& c : cases) {
        const CliRun run = Run({"restore", c.file, "--port", c.port});
        EXPECT_EQ(run.exitCode, 1) << c.file;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(RunJson({"restore", c.file, "--port", c.port}).Json()["outcome"], c.outcome);
    }
    EXPECT_EQ(Memory("08-qx94"), quadBefore);
    EXPECT_EQ(Memory(kDualFolder), dualBefore);

    // A record of another size than the chip's layout: a compact record under the dual's type.
    ASSERT_EQ(Run({"backup", File("compact.bin"), "--port", kCompactPort}).exitCode, 0);
    std::string compact = ReadFile(File("compact.bin"));
    // With the dual's type 0x60 in this byte the file no longer fails as another chip type, and
    // the refusal is about size: 64 bytes against the 120 of the full layout.
    compact[9] = static_cast<char>(0x60);
    const CliRun resized =
        Run({"restore", writeVariant("resized.bin", compact), "--port", kDualPort});
    EXPECT_EQ(resized.exitCode, 1);
    EXPECT_NE(resized.err.find("64-byte record"), std::string::npos) << resized.err;
}

TEST_F(CheckAndBackupTest, WriteFromAFileCanKeepTheChipsOwnSerial) {
    // GOLDEN01 goes into the file, then the chip gets a serial and a product of its own. After the
    // write from the file, OWN0042 proves that the serial was kept, and the product turning from
    // Old to USB Dual Serial proves that the rest was loaded.
    ASSERT_EQ(Run({"write", "--port", kDualPort, "--serial", "GOLDEN01"}).exitCode, 0);
    ASSERT_EQ(Run({"save", File("golden.cfg"), "--port", kDualPort}).exitCode, 0);
    ASSERT_EQ(
        Run({"write", "--port", kDualPort, "--serial", "OWN0042", "--product", "Old"}).exitCode, 0);

    const CliRun kept =
        RunJson({"write", "--port", kDualPort, "--from", File("golden.cfg"), "--keep-serial"});
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(kept.Json()["fields"]["serial"]["value"], "OWN0042");
    EXPECT_EQ(kept.Json()["fields"]["product"]["value"], "USB Dual Serial");

    // The same write without the option takes the file's serial, so the result above is the work
    // of --keep-serial.
    const CliRun copied = RunJson({"write", "--port", kDualPort, "--from", File("golden.cfg")});
    EXPECT_EQ(copied.Json()["fields"]["serial"]["value"], "GOLDEN01");

    // --keep-serial needs --from and cannot be combined with a serial of its own.
    EXPECT_EQ(Run({"write", "--port", kDualPort, "--keep-serial"}).exitCode, 2);
    EXPECT_EQ(Run({"write", "--port", kDualPort, "--from", File("golden.cfg"), "--keep-serial",
                   "--serial", "X"})
                  .exitCode,
              2);
}

}  // namespace
}  // namespace lorvane::cli::test
