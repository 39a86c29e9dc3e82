// SPDX-License-Identifier: Apache-2.0
// lorvane-cli against hostile input: files that are huge, never end, block, are folders, links or
// read-only, through the load (write --from) and save paths; chip data holding terminal escapes;
// and more devices than the device table holds.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "support/TempFolder.h"

namespace lorvane::cli::test {

namespace {

namespace fs = std::filesystem;

// Feeds lorvane-cli difficult files, chip names and device counts, then checks its exit code, its
// messages and what is left on disk. The load and save tests are tables: each case has a function
// that builds its file just before the command runs, and the values expected afterwards. The load
// tests compare the chip's memory with a copy taken before the first case, while the save test
// inspects the target's type, mode and content. The last two tests edit the bench itself before
// listing it. No language is passed except in one case, so the expected messages are the Chinese
// ones.
constexpr const char* kCompactChipPort = "ttyUSB1";
constexpr const char* kCompactChipFolder = "02-qx72";

class HostileInputTest : public TemplateBenchTest {
  protected:
    // The mask belongs to the whole process and is inherited by the programs it starts, so it
    // governs both the files the tests make and those the command saves. A file asked for with
    // 0666 gets 0644, a folder asked for with 0777 gets 0755.
    void SetUp() override {
        TemplateBenchTest::SetUp();
        // New files then have 0644, whatever the caller's umask.
        ::umask(022);
    }

    fs::path Memory() const { return Bench() / kCompactChipFolder / "memory.bin"; }
};

// Uses lstat, so a symbolic link reports its own type and 0777 instead of its target's. If the
// call fails, the test is marked failed and the zeroed status gives mode 0.
mode_t ModeOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return status.st_mode;
}

// A stand-in for a set-uid program such as /usr/bin/passwd.
fs::path MakeSetUidProgram(const fs::path& folder) {
    const fs::path program = folder / "passwd";
    WriteBytes(program, "#!/bin/sh\n");
    // Set after the content is written, because a write can clear the set-uid bit. chmod also
    // ignores the umask, so the mode is exactly 04755.
    EXPECT_EQ(::chmod(program.c_str(), 04755), 0);
    return program;
}

// Exit code 1 stands for a file that was accepted as an argument but failed to load, 2 for an
// argument refused while the options are parsed.
struct LoadCase {
    const char* what;
    std::function<fs::path(const fs::path& scratch)> make;
    int exitCode;
};

// Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero has no end, so a
// load that simply opened the file and read it through would never return from those cases.
TEST_F(HostileInputTest, WriteFromAFileThatIsNoConfigurationFailsAtOnceAndWritesNothing) {
    const LoadCase cases[] = {
        {"over 1 MB",
         [](const fs::path& s) {
             // The start looks like a real configuration and the rest is one long line of
             // semicolons. Together they come to 1,048,598 bytes, 22 more than 1 MB.
             WriteBytes(s / "huge.cfg",
                        "[MODULE]\r\nVid=1234\r\n" + std::string(1024 * 1024, ';') + "\r\n");
             return s / "huge.cfg";
         },
         1},
        {"100 MB of line ends, sparse",
         [](const fs::path& s) {
             WriteBytes(s / "ends.cfg", std::string(4096, '\n'));
             // Only the first 4096 bytes are line ends. The extension is a hole that reads as zero
             // bytes and brings the size to 104,857,600 with hardly any disk space used.
             fs::resize_file(s / "ends.cfg", 100 * 1024 * 1024);
             return s / "ends.cfg";
         },
         1},
        {"FIFO without a writer",
         [](const fs::path& s) {
             EXPECT_EQ(::mkfifo((s / "fifo.cfg").c_str(), 0600), 0);
             return s / "fifo.cfg";
         },
         1},
        {"/dev/zero", [](const fs::path&) { return fs::path("/dev/zero"); }, 1},
        // The option itself refuses a folder.
        {"folder",
         [](const fs::path& s) {
             fs::create_directory(s / "folder.cfg");
             return s / "folder.cfg";
         },
         2},
    };
    const std::string memory = ReadFile(Memory());
    for (const LoadCase& c : cases) {
        const fs::path file = c.make(Scratch());
        const CliRun run =
            RunOnBench({"write", "--port", kCompactChipPort, "--from", file.string()});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err;
        // The folder is refused with a message of the option's own, which is not compared here.
        if (c.exitCode == 1) {
            EXPECT_EQ(run.err, "操作状态:加载配置失败!\n") << c.what;
        }
        EXPECT_EQ(ReadFile(Memory()), memory) << c.what;
    }
}

TEST_F(HostileInputTest, WriteFromAFileWithAValueTheChipCannotHoldNamesTheKeyAndWritesNothing) {
    // The compact chip takes up to 255 mA and 8 serial characters. Power=600 used to write
    // 88 mA, a 5,000-character SN its first characters, each reported as a success.
    struct LimitCase {
        // Lines placed after a Vid and Pid that are the same in each case, so the limit under test
        // is what differs.
        std::string module;
        std::vector<std::string> language;
        std::string err;
    };
    // 600 cut down to one byte is 88, as 600 - 2 * 256 = 88. The first two cases use the same file
    // and differ only in language; the key's name stays untranslated in both messages.
    const LimitCase cases[] = {
        {"Power=600", {}, "操作状态:加载配置失败!配置文件中的Power必须在0到255之间\n"},
        {"Power=600",
         {"--lang", "en"},
         "Status: Loading the configuration failed! The file's Power must be between 0 and 255\n"},
        {"Power=100\r\nSN=" + std::string(5000, '9'),
         {},
         "操作状态:加载配置失败!配置文件中的SN超过8个字符\n"},
    };
    const std::string memory = ReadFile(Memory());
    const fs::path file = Scratch() / "beyond.cfg";
    for (const LimitCase& c : cases) {
        // Shortened because the last case's text holds 5,000 digits.
        SCOPED_TRACE(c.module.substr(0, 20));
        WriteBytes(file, "[MODULE]\r\nVid=1234\r\nPid=5678\r\n" + c.module + "\r\n");
        // The language words come first, since --lang is given ahead of the command's name.
        std::vector<std::string> arguments = c.language;
        for (const char* word : {"write", "--port", kCompactChipPort, "--from"})
            arguments.emplace_back(word);
        arguments.push_back(file.string());
        const CliRun run = RunOnBench(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(ReadFile(Memory()), memory);
    }
}

// The err text is matched against the end of standard error, so a message that begins with the
// scratch path can be given without it. An empty err matches whatever was printed.
struct SaveCase {
    const char* what;
    // Puts something under the save file's name.
    std::function<void(const fs::path& scratch, const fs::path& file)> make;
    bool force;
    int exitCode;
    std::string err;
    mode_t mode;  // the save file's type and permission bits afterwards
};

TEST_F(HostileInputTest, SaveReplacesLinksNeverFollowsThemAndRefusesReadOnlyTargets) {
    // A replaced link becomes a new regular file with 0644, taking nothing from its target's mode.
    // A replaced regular file keeps its permission bits but loses set-uid: 04750 becomes 0750.
    // --force lifts the refusal of an existing name, not that of a read-only file, a FIFO or a
    // folder.
    const SaveCase cases[] = {
        {"link to a set-uid program",
         [](const fs::path& s, const fs::path& f) { fs::create_symlink(MakeSetUidProgram(s), f); },
         true, 0, "", S_IFREG | 0644},
        {"dangling link without --force",
         [](const fs::path& s, const fs::path& f) { fs::create_symlink(s / "nowhere", f); }, false,
         1, " 已存在；加 --force 会替换它\n", S_IFLNK | 0777},
        {"dangling link with --force",
         [](const fs::path& s, const fs::path& f) { fs::create_symlink(s / "nowhere", f); }, true,
         0, "", S_IFREG | 0644},
        {"set-uid file",
         [](const fs::path&, const fs::path& f) {
             WriteBytes(f, "old");
             ::chmod(f.c_str(), 04750);
         },
         true, 0, "", S_IFREG | 0750},
        {"read-only file",
         [](const fs::path&, const fs::path& f) {
             // The content has to go in before chmod, as 0444 would then refuse the write.
             WriteBytes(f, "old");
             ::chmod(f.c_str(), 0444);
         },
         true, 1, "操作状态:创建配置文件失败!\n", S_IFREG | 0444},
        {"FIFO", [](const fs::path&, const fs::path& f) { ::mkfifo(f.c_str(), 0644); }, true, 1,
         "操作状态:创建配置文件失败!\n", S_IFIFO | 0644},
        {"folder", [](const fs::path&, const fs::path& f) { fs::create_directory(f); }, true, 1,
         "操作状态:创建配置文件失败!\n", S_IFDIR | 0755},
    };
    for (const SaveCase& c : cases) {
        const fs::path folder = Scratch() / "save";
        // Starts each case from an empty folder, which the count of entries at the end of the loop
        // relies on. remove_all deletes a link itself and does not follow it.
        fs::remove_all(folder);
        fs::create_directory(folder);
        const fs::path file = folder / "golden.cfg";
        c.make(folder, file);
        std::vector<std::string> arguments{"save", file.string(), "--port", kCompactChipPort};
        if (c.force)
            arguments.push_back("--force");

        const CliRun run = RunOnBench(arguments);

        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err;
        EXPECT_TRUE(run.err.ends_with(c.err)) << c.what << ": " << run.err;
        EXPECT_EQ(ModeOf(file), c.mode) << c.what;
        if (c.exitCode == 0) {
            EXPECT_NE(ReadFile(file).find("ChipType=QX72"), std::string::npos) << c.what;
        } else if (fs::is_regular_file(fs::symlink_status(file))) {
            EXPECT_EQ(ReadFile(file), "old") << c.what;
        }
        // Present only in the first case. Unchanged content and mode show that the save did not
        // write through the link.
        if (fs::exists(folder / "passwd")) {
            EXPECT_EQ(ReadFile(folder / "passwd"), "#!/bin/sh\n") << c.what;
            EXPECT_EQ(ModeOf(folder / "passwd"), S_IFREG | 04755) << c.what;
        }
        // Nothing but what was there and the saved file: no temporary file stays.
        std::size_t entries = 0;
        for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(folder))
            ++entries;
        // A dangling link still counts as an entry, so each case has the save file's name, plus
        // passwd where it was made.
        EXPECT_EQ(entries, fs::exists(folder / "passwd") ? 2u : 1u) << c.what;
    }
}

TEST_F(HostileInputTest, ListShowsControlCharactersOfChipDataEscaped) {
    const fs::path description = Bench() / kCompactChipFolder / "device.ini";
    std::string text = ReadFile(description);
    const std::size_t at = text.find("ChipName=QX72");
    ASSERT_NE(at, std::string::npos);
    // A C0 character, DEL and (the chip's name is Latin-1) a C1 character.
    text.replace(at, 13, "ChipName=QX\x1b[31mRED\x07\x7f\x9b!");
    WriteBytes(description, text);

    const CliRun run = RunOnBench({"list"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Text output shows each control byte as a backslash, x and two hex digits, while printable
    // characters such as "[31m" stay as they are.
    EXPECT_NE(run.out.find("QX\\x1b[31mRED\\x07\\x7f\\x9b! FwVer:2.4"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find('\x07'), std::string::npos);

    const CliRun json = RunOnBench({"--json", "list"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // Parsing the JSON gives the real characters back, unescaped. The Latin-1 byte 0x9B is U+009B,
    // which is C2 9B in UTF-8.
    EXPECT_EQ(json.Json()["devices"][1]["chipName"], "QX\x1b[31mRED\x07\x7f\xc2\x9b!");
}

TEST_F(HostileInputTest, MoreDevicesThanTheTableHoldsAreCountedOnStandardError) {
    // Twenty copies of the single-port chip under serials and ports of their own, in place of the
    // template's devices.
    const std::string description = ReadFile(Bench() / kCompactChipFolder / "device.ini");
    // Both files are read before the loop below deletes the folder they come from.
    const std::string memory = ReadFile(Memory());
    for (const fs::directory_entry& entry : fs::directory_iterator(Bench())) {
        if (entry.path().filename() != "ZOQDRV")
            fs::remove_all(entry.path());
    }
    // The numbers 10 to 29 all have two digits, so "COPY00" plus the number is 8 characters, as
    // long as the serial it replaces.
    for (int copy = 10; copy < 30; ++copy) {
        const std::string port = "ttyS" + std::to_string(copy);
        const fs::path folder = Bench() / ("copy" + std::to_string(copy));
        fs::create_directory(folder);
        std::string text = description;
        text.replace(text.find("4A6C2057"), 8, "COPY00" + std::to_string(copy));
        // Each call changes the first occurrence still left. The new name, such as ttyS10, does
        // not contain ttyUSB1, so the second call moves on to the next one.
        text.replace(text.find("ttyUSB1"), 7, port);
        text.replace(text.find("ttyUSB1"), 7, port);
        WriteBytes(folder / "device.ini", text);
        WriteBytes(folder / "memory.bin", memory);
        // The port is an empty file whose name must match the one written into device.ini.
        WriteBytes(folder / port, "");
    }

    const CliRun run = RunOnBench({"--json", "list"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Of the 20 devices 16 are listed, and the message counts the other 4. It goes to standard
    // error, so standard output stays valid JSON.
    EXPECT_EQ(run.Json()["devices"].size(), 16u);
    EXPECT_EQ(run.err, "lorvane-cli: 另有4个设备未列出\n");

    // A command other than list gives the same notice and still succeeds.
    const CliRun read = RunOnBench({"read"});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.err, "lorvane-cli: 另有4个设备未列出\n");
}

}  // namespace
}  // namespace lorvane::cli::test
