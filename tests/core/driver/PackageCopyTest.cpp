// SPDX-License-Identifier: Apache-2.0
// The package copy: the new folder's name from the chip and the time, the complete recursive copy
// into a hidden work folder, a second copy in the same second, and the failures that leave no
// package behind.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/driver/InfSections.h"
#include "core/family/ChipFamily.h"
#include "core/family/DriverPackages.h"
#include "support/DriverFixture.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// Every file and folder below `root`, by relative path; files with their bytes, folders as "/".
std::map<std::string, std::string> TreeOf(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        tree[relative] = entry.is_directory() ? "/" : ReadBytes(entry.path());
    }
    return tree;
}

struct FolderNameCase {
    const char* label;
    std::uint8_t chipType;
    std::string chipName;
    LocalTime now;
    std::string folderName;
    const char* package;
};

void PrintTo(const FolderNameCase& c, std::ostream* out) {
    *out << c.label;
}

class PackageFolderName : public ::testing::TestWithParam<FolderNameCase> {};

TEST_P(PackageFolderName, IsMadeInsideTheProgramFolderWithTheWholePackage) {
    const FolderNameCase& c = GetParam();
    DriverFixture fixture;
    fixture.system.now = c.now;
    fixture.SelectChip(c.chipType, c.chipName);

    fixture.driver.OnGenerateDriver();

    const fs::path folder = fixture.system.programFolder / c.folderName;
    EXPECT_EQ(fixture.driver.DriverFolder(), folder.string());
    EXPECT_EQ(fixture.driver.DriverChipName(), c.chipName);
    EXPECT_EQ(fixture.ProgramFolderEntries(), std::vector<fs::path>{folder});
    // The package tree arrives whole before the rewriting; its installer is untouched.
    const std::string installer(FamilyOf(c.chipType).package.installer);
    EXPECT_EQ(ReadBytes(folder / installer), ReadBytes(kPackageRoot / c.package / installer));
    EXPECT_EQ(TreeOf(folder).size(), TreeOf(kPackageRoot / c.package).size());
}

const LocalTime kMorning{2021, 10, 29, 9, 5, 7};

INSTANTIATE_TEST_SUITE_P(
    Cases, PackageFolderName,
    ::testing::Values(
        FolderNameCase{"Plain", 0x40, "QX75", kMorning, "QX75Ser_20211029090507", "QX75SER"},
        FolderNameCase{"Qx72", 0x20, "QX72", kMorning, "QX72Ser_20211029090507", "QX72SER"},
        FolderNameCase{"CutAtFirstSlash", 0x40, "QX75/QX82/QX83", kMorning,
                       "QX75Ser_20211029090507", "QX75SER"},
        FolderNameCase{"MultiPortIgnoresName", 0xE1, "QX78/QX79", kMorning,
                       "QXMULTI_20211029090507", "QXMULTI"},
        FolderNameCase{"Midnight", 0x40, "QX75", LocalTime{2022, 1, 1, 0, 0, 0},
                       "QX75Ser_20220101000000", "QX75SER"},
        FolderNameCase{"PrefixOfNineteen", 0x40, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", kMorning,
                       "ABCDEFGHIJKLMNOPQRSSer_20211029090507", "QX75SER"},
        FolderNameCase{"EmptyName", 0x60, "", kMorning, "Ser_20211029090507", "QX75SER"},
        // A name from the device never adds path components or odd bytes to the folder name.
        FolderNameCase{"ParentFolder", 0x40, "../../x", kMorning, "..Ser_20211029090507",
                       "QX75SER"},
        FolderNameCase{"Backslash", 0x40, "..\\..\\x", kMorning, ".._.._xSer_20211029090507",
                       "QX75SER"},
        FolderNameCase{"ShellAndLatin1", 0x40, "Q$(id) *\xE9", kMorning,
                       "Q__id____Ser_20211029090507", "QX75SER"}),
    [](const auto& info) { return std::string(info.param.label); });

// A package with nested, empty and spaced folders, copied into a program folder whose path holds
// spaces and "&": into a hidden work folder, all but the INF that the rewriting writes.
TEST(PackageCopy, CopiesFilesSubfoldersAndEmptyFoldersIntoAHiddenWorkFolder) {
    TempFolder packages;
    const fs::path source = packages / "QX75SER";
    fs::create_directories(source / "WIN 10&11" / "deeper");
    fs::create_directories(source / "empty folder");
    WriteBytes(source / "QX75SER.INF", "[Version]\r\n");
    WriteBytes(source / "WIN 10&11" / "deeper" / "a & b.txt", "nested");
    DriverFixture fixture(packages.Path());

    ASSERT_TRUE(fixture.driver.CopyDriverPackage(0x40));

    const fs::path work = fixture.driver.DriverFolder();
    EXPECT_EQ(work.parent_path(), fixture.system.programFolder);
    EXPECT_TRUE(work.filename().string().starts_with(".Ser_20211029090507.")) << work;
    std::map<std::string, std::string> expected = TreeOf(source);
    expected.erase("QX75SER.INF");
    EXPECT_EQ(TreeOf(work), expected);
}

// A generation from a copy of the maker's packages that the case changes first.
struct PackageCopyCase {
    const char* name;
    std::uint8_t chipType;
    const char* chipName;
    // Changes the copied packages before the generation.
    std::function<void(const fs::path& packages)> prepare;
    int generations;
    Outcome outcome;
};

// Read-only files and folders everywhere below `folder`, as a copy from a disc has.
void MakeReadOnly(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        fs::permissions(entry.path(),
                        entry.is_directory() ? fs::perms::owner_read | fs::perms::owner_exec
                                             : fs::perms::owner_read,
                        fs::perm_options::replace);
    }
}

TEST(PackageCopy, ReadOnlyPackagesSameSecondGenerationsAndFailedOverwrites) {
    const PackageCopyCase cases[] = {
        {"read-only single-port package", 0x40, "QX76",
         [](const fs::path& packages) { MakeReadOnly(packages / "QX75SER"); }, 1,
         Outcome::DriverGenerated},
        {"read-only multi-port package", 0xE1, "QX78",
         [](const fs::path& packages) { MakeReadOnly(packages / "QXMULTI"); }, 1,
         Outcome::DriverGenerated},
        // Both generations in one second: used to pile a second set of lines into one INF.
        {"two generations in one second", 0x40, "QX76", [](const fs::path&) {}, 2,
         Outcome::DriverGenerated},
        // The subfolder's copy of an INF cannot be replaced: used to be passed over in silence.
        {"a subfolder copy that cannot be replaced", 0xE1, "QX78",
         [](const fs::path& packages) {
             const fs::path blocked = packages / "QXMULTI" / kMultiPortSubfolder / kBusInfFile;
             fs::remove(blocked);
             fs::create_directories(blocked / "in the way");
         },
         1, Outcome::GenerationFailed},
    };
    for (const PackageCopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder packages;
        fs::copy(kPackageRoot, packages.Path(), fs::copy_options::recursive);
        c.prepare(packages.Path());
        DriverFixture fixture(packages.Path());
        fixture.SelectChip(c.chipType, c.chipName);
        std::vector<fs::path> folders;
        Outcome outcome = Outcome::GenerationFailed;
        for (int g = 0; g < c.generations; ++g) {
            outcome = fixture.driver.OnGenerateDriver().outcome;
            folders.push_back(fixture.driver.DriverFolder());
        }
        EXPECT_EQ(outcome, c.outcome);
        // The temporary folder can be removed again.
        for (const auto& entry : fs::recursive_directory_iterator(packages.Path()))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        if (c.outcome != Outcome::DriverGenerated)
            continue;
        EXPECT_EQ(fixture.system.shownFolders, folders);
        // Every generation has its own folder, its files the user's to change, and INF files
        // rewritten once.
        EXPECT_EQ(std::set<fs::path>(folders.begin(), folders.end()).size(), folders.size());
        for (const fs::path& folder : folders) {
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                EXPECT_NE(entry.status().permissions() & fs::perms::owner_write, fs::perms::none)
                    << entry.path();
            }
            EXPECT_EQ(TreeOf(folder), TreeOf(folders.front()));
        }
        if (c.generations == 2) {
            EXPECT_EQ(folders.back().string(), folders.front().string() + "_2");
        }
    }
}

// A package that is missing, too large, or whose INF cannot be rewritten (a FIFO, UTF-16, larger
// than the rewriter takes, a write that fails) fails the generation and leaves nothing behind: no
// folder under a final name, no work folder.
TEST(PackageCopy, FailuresLeaveNothingBehind) {
    // A file of `bytes` bytes that takes no room on the disk.
    const auto sparse = [](const fs::path& file, std::uintmax_t bytes) {
        fs::remove(file);
        WriteBytes(file, "");
        fs::resize_file(file, bytes);
    };
    struct Case {
        const char* name;
        std::uint8_t chipType;
        std::function<void(const fs::path& packages)> prepare;
        int failingNewFile = 0;
    };
    std::vector<Case> cases = {
        {"missing package", 0x40, [](const fs::path& p) { fs::remove_all(p / "QX75SER"); }},
        {"UTF-16 INF", 0x40,
         [](const fs::path& p) {
             WriteBytes(p / "QX75SER" / "QX75SER.INF",
                        std::string("\xFF\xFE[\0C\0o\0n\0t\0r\0o\0l\0F\0l\0a\0g\0s\0]\0", 30));
         }},
        {"UTF-16 bus INF", 0xE1,
         [](const fs::path& p) {
             const fs::path bus = p / "QXMULTI" / "QXBUSENUM.INF";
             WriteBytes(bus, "\xFE\xFF" + ReadBytes(bus));
         }},
        {"INF over the rewriter's limit", 0x40,
         [&](const fs::path& p) { sparse(p / "QX75SER" / "QX75SER.INF", kInfFileLimit + 1); }},
        {"package over its limit", 0x40,
         [&](const fs::path& p) { sparse(p / "QX75SER" / "SETUP.EXE", kPackageByteLimit + 1); }},
        // The INF's size counts too, though it is written, not copied.
        {"package over its limit with its INF", 0xE1,
         [&](const fs::path& p) {
             const fs::path inf = p / "QXMULTI" / "QXVPORT.inf";
             WriteBytes(inf, ReadBytes(inf) + std::string(1024, ';'));
             sparse(p / "QXMULTI" / "QXQUIET.EXE", kPackageByteLimit - 1024);
         }},
        {"a failing INF write", 0x40, [](const fs::path&) {}, 1},
        {"a failing port INF write", 0xE1, [](const fs::path&) {}, 4},
    };
#ifndef _WIN32
    cases.push_back({"INF a FIFO", 0x40, [](const fs::path& p) {
                         const fs::path inf = p / "QX75SER" / "QX75SER.INF";
                         fs::remove(inf);
                         ASSERT_EQ(::mkfifo(inf.c_str(), 0644), 0);
                     }});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopiedPackages packages;
        c.prepare(packages.Path());
        DriverFixture fixture(packages.Path());
        fixture.store.failingNewFile = c.failingNewFile;
        fixture.SelectChip(c.chipType, "QX75");

        EXPECT_EQ(fixture.driver.OnGenerateDriver().outcome, Outcome::GenerationFailed);

        EXPECT_EQ(fixture.StatusLine(), "操作状态:生成新驱动失败！");
        EXPECT_TRUE(fixture.ProgramFolderEntries().empty());
        EXPECT_EQ(fixture.driver.DriverFolder(), "");
        EXPECT_TRUE(fixture.system.shownFolders.empty());
        EXPECT_TRUE(fixture.questions.asked.empty());
    }
}

// A work folder that a killed generation left is removed by the next one.
TEST(PackageCopy, TheNextGenerationRemovesAKilledOnesWorkFolder) {
    // Above the largest process id Linux hands out (2^22), and no Windows process's.
    constexpr unsigned long kEndedProcess = 2147483000;
    DriverFixture fixture;
    const fs::path leftover =
        fixture.system.programFolder /
        (".QX75Ser_20211029090500." + std::to_string(kEndedProcess) + "-0123abcd.tmp");
    fs::create_directories(leftover / "sub");
    WriteBytes(leftover / "sub" / "SETUP.EXE", "partial");
    fixture.SelectChip(0x40, "QX75");

    EXPECT_EQ(fixture.driver.OnGenerateDriver().outcome, Outcome::DriverGenerated);

    EXPECT_EQ(fixture.ProgramFolderEntries(),
              std::vector<fs::path>{fixture.system.programFolder / "QX75Ser_20211029090507"});
}

}  // namespace
}  // namespace lorvane::testing
