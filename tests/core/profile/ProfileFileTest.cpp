// SPDX-License-Identifier: Apache-2.0
// The profile engine's rules, case by case over small files: how names, blanks, quotes, comments,
// bare lines, duplicates and line ends read, and that every write changes only its own lines.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <functional>
#include <string>
#include <vector>

#include "core/profile/ProfileFile.h"
#include "support/FaultyStore.h"
#include "support/RealProfile.h"
#include "support/TempFolder.h"

namespace lorvane {
namespace {

// Drives the profile engine over small text files and looks at both results: the values it reads
// and the exact bytes it leaves. Read cases and write cases stand in tables, and a loop puts each
// case's text into the same file, runs it and compares. The tests around them cover what a table
// shows badly: several calls on one object, missing files, permissions, very long content and
// failures. A write replaces the whole file, so the failure tests check that the old content stays
// and that no temporary file does.
struct ReadCase {
    const char* what;
    std::string content;
    const char* section;
    const char* key;
    // 99 is more than these values hold; the case with 3 shows that the count starts after the
    // quotes are removed.
    std::size_t maxCharacters;
    const char* expected;
};

TEST(ProfileRead, ValuesFollowTheReadingRules) {
    // A search stops at the first match even if that yields nothing: k= hides a later k=2, and a
    // first [S] without the key hides the k in a second [s].
    const ReadCase cases[] = {
        {"plain", "[MODULE]\r\nVid=1A2B\r\n", "MODULE", "Vid", 99, "1A2B"},
        {"names without regard to case", "[module]\r\nVID=1\r\n", "MODULE", "vid", 99, "1"},
        {"blanks around names and value", " \t[ MODULE ]\t\r\n  Vid \t=  1 2 \t\r\n", "MODULE",
         "Vid", 99, "1 2"},
        {"double quotes removed", "[S]\r\nk=\"a b\"\r\n", "S", "k", 99, "a b"},
        {"single quotes removed", "[S]\r\nk= 'x' \r\n", "S", "k", 99, "x"},
        {"only one pair removed", "[S]\r\nk=\"\"x\"\"\r\n", "S", "k", 99, "\"x\""},
        {"unmatched quotes stay", "[S]\r\nk=\"x'\r\n", "S", "k", 99, "\"x'"},
        {"a lone quote stays", "[S]\r\nk=\"\r\n", "S", "k", 99, "\""},
        {"first N characters after the quotes", "[S]\r\nk=\"abcdef\"\r\n", "S", "k", 3, "abc"},
        {"value holding '='", "[S]\r\nk=a=b\r\n", "S", "k", 99, "a=b"},
        {"empty value", "[S]\r\nk=\r\nk=2\r\n", "S", "k", 99, ""},
        {"comment is no key", "[S]\r\n;k=1\r\n  ; k=2\r\nk=3\r\n", "S", "k", 99, "3"},
        {"first of two keys wins", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", 99, "1"},
        {"first of two sections wins", "[S]\r\na=1\r\n[s]\r\nk=2\r\n", "S", "k", 99, ""},
        {"LF line ends", "[S]\nx=0\nk=1\n", "S", "k", 99, "1"},
        {"CR line ends", "[S]\rx=0\rk=1\r", "S", "k", 99, "1"},
        {"last line without line end", "[S]\r\nk=1", "S", "k", 99, "1"},
        {"text after the header's ]", "[S] ; note\r\nk=1\r\n", "S", "k", 99, "1"},
        {"[name without ] is no header", "[A]\r\n[S\r\nk=1\r\n", "S", "k", 99, ""},
        {"... but a line of the section before", "[A]\r\n[S\r\nk=1\r\n", "A", "k", 99, "1"},
        {"keys before any header are in no section", "k=1\r\n[S]\r\n", "S", "k", 99, ""},
        {"key of another section", "[S]\r\n[T]\r\nk=1\r\n", "S", "k", 99, ""},
        {"missing section", "[T]\r\nk=1\r\n", "S", "k", 99, ""},
        {"empty file", "", "S", "k", 99, ""},
    };
    TempFolder folder;
    const auto file = folder / "read.ini";
    for (const ReadCase& c : cases) {
        WriteBytes(file, c.content);
        EXPECT_EQ(RealProfile(file).ReadString(c.section, c.key, c.maxCharacters), c.expected)
            << c.what;
    }
}

TEST(ProfileRead, SectionLinesInFileOrderWithoutCommentsAndBlankLines) {
    TempFolder folder;
    const auto file = folder / "section.inf";
    // Mixes CR LF, LF and a lone CR as line ends, and puts a header without ] inside the section,
    // where it counts as a line.
    WriteBytes(file,
               "; head\r\n[Strings]\r\n  a = 1 \r\n; note\r\n\r\n  bare line\t\n"
               "[Strings\rb=\"2\"\r\n[Next]\r\nc=3\r\n");
    const ProfileFile profile = RealProfile(file);
    // Lines come back with outer blanks trimmed but otherwise raw: the blanks around = and the
    // quotes of b stay, unlike in ReadString.
    EXPECT_EQ(profile.ReadSection("strings"),
              (std::vector<std::string>{"a = 1", "bare line", "[Strings", "b=\"2\""}));
    EXPECT_EQ(profile.ReadSection("Next"), std::vector<std::string>{"c=3"});
    EXPECT_TRUE(profile.ReadSection("Missing").empty());
}

TEST(ProfileRead, MissingFileReadsEmpty) {
    TempFolder folder;
    const ProfileFile profile = RealProfile(folder / "none.cfg");
    EXPECT_FALSE(profile.Exists());
    EXPECT_EQ(profile.ReadString("MODULE", "Vid", 4), "");
    EXPECT_TRUE(profile.ReadSection("MODULE").empty());
}

TEST(ProfileRead, NothingIsCachedBetweenCalls) {
    TempFolder folder;
    const auto file = folder / "a.ini";
    // Made before the file exists and used for both reads, so anything kept from the constructor
    // or the first read would show.
    const ProfileFile profile = RealProfile(file);
    WriteBytes(file, "[S]\r\nk=1\r\n");
    EXPECT_EQ(profile.ReadString("S", "k", 9), "1");
    WriteBytes(file, "[S]\r\nk=2\r\n");
    EXPECT_EQ(profile.ReadString("S", "k", 9), "2");
}

struct WriteCase {
    const char* what;
    std::string before;
    // Returns the engine's own result, which must be true even when there was nothing to remove.
    std::function<bool(ProfileFile&)> write;
    std::string after;
};

bool WriteValue(ProfileFile& file, const char* section, const char* key, const char* value) {
    return file.WriteString(section, key, value);
}

TEST(ProfileWrite, ChangesOnlyItsOwnLines) {
    // Text up to and including the = stays, so "KEY = old" becomes "KEY =new". Lines that are
    // added end in CR LF even in a file of LF lines. Blank lines at a section's end stay when its
    // lines are replaced and go when the section is removed.
    const WriteCase cases[] = {
        {"value replaced in place, spelling and line ends kept",
         "; top\n[Mod]\r\n; c\r\n  KEY = old \"x\"\r\nKEY=second\nz=1",
         [](ProfileFile& f) { return WriteValue(f, "MOD", "key", "new"); },
         "; top\n[Mod]\r\n; c\r\n  KEY =new\r\nKEY=second\nz=1"},
        {"new key after the last non-blank line, before the blank lines",
         "[A]\r\nx=1\r\n; end of A\r\n\r\n\r\n[B]\r\ny=2\r\n",
         [](ProfileFile& f) { return WriteValue(f, "a", "k", "v"); },
         "[A]\r\nx=1\r\n; end of A\r\nk=v\r\n\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key under a header that ends the file", "[A]",
         [](ProfileFile& f) { return WriteValue(f, "A", "k", "v"); }, "[A]\r\nk=v\r\n"},
        {"new section at the end, missing line end supplied", "[A]\nx=1",
         [](ProfileFile& f) { return WriteValue(f, "B", "k", ""); }, "[A]\nx=1\r\n[B]\r\nk=\r\n"},
        {"the first of two sections is written", "[A]\r\n[a]\r\n",
         [](ProfileFile& f) { return WriteValue(f, "A", "k", "v"); }, "[A]\r\nk=v\r\n[a]\r\n"},
        {"section lines replaced, header and ending blank lines kept",
         "; top\r\n[A] x\r\nx=1\r\n;c\r\nbare\r\n\r\n\n[B]\r\ny=2",
         [](ProfileFile& f) {
             return f.WriteSection("A", {"p = 1", "q"});
         },
         "; top\r\n[A] x\r\np = 1\r\nq\r\n\r\n\n[B]\r\ny=2"},
        {"empty section filled", "[A]\n\n[B]\n",
         [](ProfileFile& f) { return f.WriteSection("A", {"k=v"}); }, "[A]\nk=v\r\n\n[B]\n"},
        {"section emptied", "[A]\r\nx=1\r\n[B]\r\n",
         [](ProfileFile& f) { return f.WriteSection("A", {}); }, "[A]\r\n[B]\r\n"},
        {"section lines of a header that ends the file", "x\r\n[A]",
         [](ProfileFile& f) { return f.WriteSection("A", {"k=v"}); }, "x\r\n[A]\r\nk=v\r\n"},
        {"missing section added at the end", "[A]\r\nx=1",
         [](ProfileFile& f) {
             // The empty string is written as a blank line of its own, hence two line ends at the
             // end.
             return f.WriteSection("B", {"k=v", ""});
         },
         "[A]\r\nx=1\r\n[B]\r\nk=v\r\n\r\n"},
        {"a given line holding CR LF becomes several lines", "[A]\r\nx=1\r\n",
         [](ProfileFile& f) { return f.WriteSection("A", {"a=1\r\n[C]\r\nc=3"}); },
         "[A]\r\na=1\r\n[C]\r\nc=3\r\n"},
        {"section removed with header and lines", "; top\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
         [](ProfileFile& f) { return f.RemoveSection("a"); }, "; top\r\n[B]\r\ny=2\r\n"},
        {"last section removed", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2",
         [](ProfileFile& f) { return f.RemoveSection("B"); }, "[A]\r\nx=1\r\n\r\n"},
        {"removing a missing section changes nothing", "[A]\nx=1",
         [](ProfileFile& f) { return f.RemoveSection("B"); }, "[A]\nx=1"},
    };
    TempFolder folder;
    const auto file = folder / "write.ini";
    for (const WriteCase& c : cases) {
        WriteBytes(file, c.before);
        ProfileFile profile = RealProfile(file);
        EXPECT_TRUE(c.write(profile)) << c.what;
        EXPECT_EQ(ReadBytes(file), c.after) << c.what;
    }
    // Checked once after the loop, since a file left by an earlier case would still be there.
    EXPECT_EQ(folder.EntryCount(), 1u) << "no temporary file is left behind";
}

TEST(ProfileWrite, LinesWithCrLfReadBackAsANewSection) {
    TempFolder folder;
    ProfileFile profile = RealProfile(folder / "split.inf");
    // Line ends are neither escaped nor refused, so the text adds a section; a caller that wants
    // one line must pass none.
    ASSERT_TRUE(profile.WriteSection("A", {"a=1\r\n[C]\r\nc=3"}));
    EXPECT_EQ(profile.ReadSection("A"), std::vector<std::string>{"a=1"});
    EXPECT_EQ(profile.ReadSection("C"), std::vector<std::string>{"c=3"});
}

TEST(ProfileWrite, MissingFileIsCreated) {
    TempFolder folder;
    ProfileFile values = RealProfile(folder / "new.cfg");
    ASSERT_TRUE(values.WriteString("MODULE", "Vid", "1A2B"));
    // The second call must find the section the first one made and add no second header.
    ASSERT_TRUE(values.WriteString("MODULE", "Pid", "0001"));
    EXPECT_EQ(ReadBytes(values.Path()), "[MODULE]\r\nVid=1A2B\r\nPid=0001\r\n");

    ProfileFile section = RealProfile(folder / "new.inf");
    ASSERT_TRUE(section.WriteSection("S", {"x"}));
    EXPECT_EQ(ReadBytes(section.Path()), "[S]\r\nx\r\n");

    ProfileFile removal = RealProfile(folder / "absent.inf");
    // With no file there is nothing to remove: this is success, and no empty file is made.
    EXPECT_TRUE(removal.RemoveSection("S"));
    EXPECT_FALSE(removal.Exists());
}

TEST(ProfileWrite, KeepsThePermissionsOfTheFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps no POSIX permission bits";
#endif
    TempFolder folder;
    const auto file = folder / "perm.ini";
    WriteBytes(file, "[S]\r\nk=1\r\n");
    const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read;
    std::filesystem::permissions(file, mode);
    ProfileFile profile = RealProfile(file);
    // Both writes replace the file, one changing a line and one adding a section; the mode must
    // survive each.
    ASSERT_TRUE(profile.WriteString("S", "k", "2"));
    ASSERT_TRUE(profile.WriteSection("T", {"x"}));
    EXPECT_EQ(std::filesystem::status(file).permissions(), mode);
    EXPECT_EQ(ReadBytes(file), "[S]\r\nk=2\r\n[T]\r\nx\r\n");
}

TEST(ProfileWrite, NothingIsCutFromLongLinesAndSections) {
    TempFolder folder;
    ProfileFile profile = RealProfile(folder / "long.inf");
    std::vector<std::string> lines;
    // About 219,000 bytes in short lines, and then one line of 200,000, so a buffer of 64 KB for a
    // line or a section would cut them.
    for (int i = 0; i < 2000; ++i)
        lines.push_back("key" + std::to_string(i) + "=" + std::string(100, 'v'));
    lines.push_back("long=" + std::string(200000, 'x'));
    ASSERT_TRUE(profile.WriteSection("Big", lines));
    EXPECT_EQ(profile.ReadSection("Big"), lines);
    // The count of 300,000 is above the value's length, so a shorter result would come from the
    // engine.
    EXPECT_EQ(profile.ReadString("Big", "long", 300000), std::string(200000, 'x'));
}

TEST(ProfileWrite, AFileThatCannotBeReadIsNotReplaced) {
    TempFolder folder;
    const auto file = folder / "locked.ini";
    WriteBytes(file, "[S]\r\nk=1\r\n");
    FaultyStore store;
    // The file is there but cannot be read. Taken for an empty file, it would be replaced by one
    // holding just the new line.
    store.failRead = true;
    ProfileFile profile(file, store, kFixtureFileLimit);
    EXPECT_FALSE(profile.WriteString("S", "k", "2"));
    EXPECT_FALSE(profile.WriteSection("S", {}));
    EXPECT_FALSE(profile.RemoveSection("S"));
    // The write is given up before any replacement is tried, not undone afterwards.
    EXPECT_EQ(store.replaceCalls, 0);
    EXPECT_EQ(ReadBytes(file), "[S]\r\nk=1\r\n");
}

TEST(ProfileWrite, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no read-only folders";
#else
    // Permission bits do not stop root, so the write would succeed and the test would fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
#endif
    TempFolder folder;
    const auto file = folder / "keep.ini";
    WriteBytes(file, "[S]\r\nk=1\r\n");
    ProfileFile profile = RealProfile(file);
    // Without write permission on the folder no temporary file can be created in it; read and
    // execute keep the file itself reachable.
    std::filesystem::permissions(
        folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Kept in a variable so that the folder gets its permissions back before the checks; it could
    // not be emptied without them.
    const bool written = profile.WriteString("S", "k", "2");
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(file), "[S]\r\nk=1\r\n");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(ProfileWrite, AReplaceThatCannotRenameLeavesWhatWasThere) {
    // A folder under the name cannot be renamed over: the write fails, the folder keeps its
    // content and the temporary file is gone.
    TempFolder folder;
    const auto taken = folder / "taken.ini";
    std::filesystem::create_directory(taken);
    // Content makes the folder one that a rename cannot replace, and shows afterwards that it was
    // not touched.
    WriteBytes(taken / "inside", "x");
    ProfileFile profile = RealProfile(taken);
    EXPECT_FALSE(profile.WriteString("S", "k", "1"));
    EXPECT_EQ(ReadBytes(taken / "inside"), "x");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

}  // namespace
}  // namespace lorvane
