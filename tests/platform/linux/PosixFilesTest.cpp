// SPDX-License-Identifier: Apache-2.0
// The real file store on POSIX files: which files it reads, how it replaces a file (owner,
// permissions, links, read-only targets), which leftover temporary files a write removes, the
// copy into a new file and the folder built whole under a hidden name.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/RealFiles.h"
#include "support/TempFolder.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLimit = 100;

mode_t ModeOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return status.st_mode;
}

void MakeFile(const fs::path& file, std::string_view bytes, mode_t mode) {
    WriteBytes(file, bytes);
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
}

// A process id that no process has now: a child that has ended and been reaped.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

struct ReadCase {
    const char* what;
    std::function<fs::path(const TempFolder&)> make;
    FileReadOutcome expected;
};

TEST(RealFilesRead, ReadsOnlyRegularFilesWithinTheLimitAndNeverWaits) {
    const ReadCase cases[] = {
        {"regular file",
         [](const TempFolder& f) {
             WriteBytes(f / "a", "x=1");
             return f / "a";
         },
         FileReadOutcome::Read},
        {"exactly the limit",
         [](const TempFolder& f) {
             WriteBytes(f / "a", std::string(kLimit, 'x'));
             return f / "a";
         },
         FileReadOutcome::Read},
        {"one byte over the limit",
         [](const TempFolder& f) {
             WriteBytes(f / "a", std::string(kLimit + 1, '\n'));
             return f / "a";
         },
         FileReadOutcome::TooLarge},
        {"link to a regular file",
         [](const TempFolder& f) {
             WriteBytes(f / "a", "x");
             fs::create_symlink(f / "a", f / "link");
             return f / "link";
         },
         FileReadOutcome::Read},
        {"missing", [](const TempFolder& f) { return f / "none"; }, FileReadOutcome::Missing},
        {"dangling link",
         [](const TempFolder& f) {
             fs::create_symlink(f / "none", f / "link");
             return f / "link";
         },
         FileReadOutcome::Missing},
        {"folder", [](const TempFolder& f) { return f.Path(); }, FileReadOutcome::NotRegular},
        {"FIFO without a writer",
         [](const TempFolder& f) {
             EXPECT_EQ(::mkfifo((f / "fifo").c_str(), 0600), 0);
             return f / "fifo";
         },
         FileReadOutcome::NotRegular},
        {"/dev/zero", [](const TempFolder&) { return fs::path("/dev/zero"); },
         FileReadOutcome::NotRegular},
    };
    for (const ReadCase& c : cases) {
        TempFolder folder;
        const FileReadResult result = platform::RealFiles().ReadFile(c.make(folder), kLimit);
        EXPECT_EQ(result.outcome, c.expected) << c.what;
        if (c.expected != FileReadOutcome::Read) {
            EXPECT_TRUE(result.bytes.empty()) << c.what;
        }
    }
}

struct ReplaceCase {
    const char* what;
    // Puts something under `target`; may make other files.
    std::function<void(const TempFolder&, const fs::path& target)> make;
    bool replaced;
    mode_t newMode;  // the replaced file's permission bits and type
};

TEST(RealFilesReplace, KeepsOnlyPermissionBitsAndNeverFollowsALink) {
    ::umask(022);
    const ReplaceCase cases[] = {
        {"new file", [](const TempFolder&, const fs::path&) {}, true, S_IFREG | 0644},
        {"regular file", [](const TempFolder&, const fs::path& t) { MakeFile(t, "old", 0640); },
         true, S_IFREG | 0640},
        {"set-uid file", [](const TempFolder&, const fs::path& t) { MakeFile(t, "old", 04755); },
         true, S_IFREG | 0755},
        {"set-gid and sticky file",
         [](const TempFolder&, const fs::path& t) { MakeFile(t, "old", 03775); }, true,
         S_IFREG | 0775},
        {"link to a set-uid file",
         [](const TempFolder& f, const fs::path& t) {
             MakeFile(f / "passwd", "program", 04755);
             fs::create_symlink(f / "passwd", t);
         },
         true, S_IFREG | 0644},
        {"dangling link",
         [](const TempFolder& f, const fs::path& t) { fs::create_symlink(f / "none", t); }, true,
         S_IFREG | 0644},
        {"read-only file", [](const TempFolder&, const fs::path& t) { MakeFile(t, "old", 0444); },
         false, S_IFREG | 0444},
        {"folder", [](const TempFolder&, const fs::path& t) { fs::create_directory(t); }, false,
         S_IFDIR | 0755},
        {"FIFO", [](const TempFolder&, const fs::path& t) { ::mkfifo(t.c_str(), 0644); }, false,
         S_IFIFO | 0644},
    };
    for (const ReplaceCase& c : cases) {
        TempFolder folder;
        const fs::path target = folder / "x.cfg";
        c.make(folder, target);
        // No temporary file stays: the folder holds what it held, and the target if it is new.
        const bool existed = fs::exists(fs::symlink_status(target));
        const std::size_t entries = folder.EntryCount() + (!existed && c.replaced ? 1 : 0);
        EXPECT_EQ(platform::RealFiles().ReplaceFile(target, "new"), c.replaced) << c.what;
        EXPECT_EQ(ModeOf(target), c.newMode) << c.what;
        if (c.replaced) {
            EXPECT_EQ(ReadBytes(target), "new") << c.what;
        } else if (fs::is_regular_file(target)) {
            EXPECT_EQ(ReadBytes(target), "old") << c.what;
        }
        EXPECT_EQ(folder.EntryCount(), entries) << c.what;
        // A file that a link led to is as it was.
        if (fs::exists(folder / "passwd")) {
            EXPECT_EQ(ReadBytes(folder / "passwd"), "program");
            EXPECT_EQ(ModeOf(folder / "passwd"), S_IFREG | 04755);
        }
    }
}

TEST(RealFilesReplace, TheNextWriteRemovesOnlyItsTargetsLeftoverTemporaries) {
    TempFolder folder;
    const fs::path target = folder / "x.cfg";
    WriteBytes(target, "old");
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getpid());
    const std::string leftovers[] = {
        ".x.cfg." + ended + "-0123abcd.tmp",
        // A file that was itself built under a temporary name and replaced through one.
        "..x.cfg." + ended + "-0123abcd.tmp." + ended + "-89abcdef.tmp",
    };
    const std::string kept[] = {
        ".x.cfg." + running + "-0123abcd.tmp",  // a write in progress
        ".y.cfg." + ended + "-0123abcd.tmp",    // another target's
        ".x.cfg.old",
        ".x.cfg." + ended + "-0123abcd.tmp.bak",
        ".x.cfg." + ended + "-0123ABCD.tmp",
        "x.cfg." + ended + "-0123abcd.tmp",
    };
    for (const std::string& name : leftovers)
        WriteBytes(folder / name, "partial");
    for (const std::string& name : kept)
        WriteBytes(folder / name, "other");

    ASSERT_TRUE(platform::RealFiles().ReplaceFile(target, "new"));
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_EQ(folder.EntryCount(), 1 + std::size(kept));
}

// Runs `body` in a child process as another user and group; its exit status.
int AsOtherUser(uid_t user, gid_t group, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
            ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Ownership {
    uid_t user;
    gid_t group;
    mode_t mode;
    bool operator==(const Ownership&) const = default;
};

Ownership OwnershipOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return {status.st_uid, status.st_gid, status.st_mode};
}

// A root write on a user's bench leaves its files the user's; a user who may write another user's
// file but cannot give a file away leaves it as it was, rather than take it over.
TEST(RealFilesReplace, KeepsTheOwnerAndGroupOrLeavesTheFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making files of other users needs root";
    constexpr uid_t kUser = 4321;
    constexpr gid_t kGroup = 8765;
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    const fs::path target = folder / "memory.bin";
    MakeFile(target, "old", 04664);
    ASSERT_EQ(::chown(target.c_str(), kUser, kGroup), 0);

    ASSERT_TRUE(platform::RealFiles().ReplaceFile(target, "root's"));
    EXPECT_EQ(OwnershipOf(target), (Ownership{kUser, kGroup, S_IFREG | 0664}));
    EXPECT_EQ(ReadBytes(target), "root's");

    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    EXPECT_EQ(AsOtherUser(kUser + 1, kGroup + 1,
                          [&] { return platform::RealFiles().ReplaceFile(target, "theirs"); }),
              0);
    EXPECT_EQ(OwnershipOf(target), (Ownership{kUser, kGroup, S_IFREG | 0666}));
    EXPECT_EQ(ReadBytes(target), "root's");
    EXPECT_EQ(folder.EntryCount(), 1u) << "the temporary file is removed";
    // The owner's own write keeps the file as it is.
    EXPECT_EQ(AsOtherUser(kUser, kGroup,
                          [&] { return platform::RealFiles().ReplaceFile(target, "mine"); }),
              1);
    EXPECT_EQ(OwnershipOf(target), (Ownership{kUser, kGroup, S_IFREG | 0666}));
    EXPECT_EQ(ReadBytes(target), "mine");
}

// Within one file system the kernel copies; from /tmp to the memory file system of /dev/shm it
// cannot, and the copy reads and writes. Either way: the same bytes, the original's permission
// bits and the owner's write whatever the umask, flushed into a new file.
TEST(RealFilesCopy, CopiesTheBytesAndPermissionBitsIntoANewFile) {
    TempFolder folder;
    std::vector<fs::path> targetFolders = {folder.Path()};
    if (::access("/dev/shm", W_OK) == 0)
        targetFolders.push_back("/dev/shm");
    std::string large(300 * 1024, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 % 251);
    const mode_t oldMask = ::umask(077);
    for (const fs::path& targetFolder : targetFolders) {
        for (const auto& [bytes, mode, copyMode] :
             {std::tuple<std::string, mode_t, mode_t>{"", 0644, 0644},
              {"small", 0444, 0644},
              {large, 0755, 0755}}) {
            const fs::path from = folder / "from";
            const fs::path to = targetFolder / ("lorvane-copy-" + std::to_string(::getpid()));
            fs::remove(from);
            fs::remove(to);
            MakeFile(from, bytes, mode);
            EXPECT_EQ(platform::RealFiles().CopyNewFile(from, to, bytes.size()), bytes.size())
                << to;
            EXPECT_EQ(ReadBytes(to), bytes) << to << ", " << bytes.size() << " bytes";
            EXPECT_EQ(ModeOf(to) & 0777, copyMode) << to;
            fs::remove(to);
        }
    }
    ::umask(oldMask);
}

TEST(RealFilesCopy, FailsOnANonRegularOrTooLargeSourceOrAnExistingTargetAndLeavesNoFile) {
    TempFolder folder;
    MakeFile(folder / "file", "bytes", 0644);
    fs::create_directory(folder / "folder");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    struct Case {
        fs::path from;
        fs::path to;
        std::uintmax_t maxBytes;
    };
    const Case cases[] = {
        {folder / "missing", folder / "to", 100},
        {folder / "folder", folder / "to", 100},
        {folder / "fifo", folder / "to", 100},
        {folder / "file", folder / "no-folder" / "to", 100},
        {folder / "file", folder / "to", 4},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(platform::RealFiles().CopyNewFile(c.from, c.to, c.maxBytes))
            << c.from << " to " << c.to;
        EXPECT_FALSE(fs::exists(fs::symlink_status(c.to))) << c.to;
    }
    // Nothing is copied over a file that is there, nor through a link.
    MakeFile(folder / "to", "old", 0644);
    fs::create_symlink(folder / "elsewhere", folder / "link");
    EXPECT_FALSE(platform::RealFiles().CopyNewFile(folder / "file", folder / "to", 100));
    EXPECT_FALSE(platform::RealFiles().CopyNewFile(folder / "file", folder / "link", 100));
    EXPECT_EQ(ReadBytes(folder / "to"), "old");
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
}

// A folder is built under a hidden name and takes its final name whole, never over anything.
TEST(RealFilesFolder, IsBuiltInAWorkFolderAndRenamedOnlyToAFreeName) {
    TempFolder folder;
    ProfileStore& files = platform::RealFiles();
    const fs::path final = folder / "QX75Ser_20211029090507";
    const std::optional<fs::path> work = files.CreateWorkFolder(final);
    ASSERT_TRUE(work);
    EXPECT_EQ(work->parent_path(), folder.Path());
    EXPECT_TRUE(work->filename().string().starts_with(".QX75Ser_20211029090507."));
    ASSERT_TRUE(fs::create_directory(*work / "sub"));
    ASSERT_TRUE(files.WriteNewFile(*work / "sub" / "a.inf", "text"));
    EXPECT_FALSE(files.WriteNewFile(*work / "sub" / "a.inf", "again")) << "the file exists";
    EXPECT_EQ(ReadBytes(*work / "sub" / "a.inf"), "text");

    // Something under the final name, an empty folder as much as a file, is never replaced.
    for (const bool asFolder : {true, false}) {
        if (asFolder)
            fs::create_directory(final);
        else
            WriteBytes(final, "someone's");
        EXPECT_EQ(files.RenameFolder(*work, final), FolderRenameOutcome::NameTaken);
        EXPECT_TRUE(fs::exists(*work / "sub" / "a.inf"));
        fs::remove(final);
    }
    EXPECT_EQ(files.RenameFolder(*work, final), FolderRenameOutcome::Renamed);
    EXPECT_EQ(ReadBytes(final / "sub" / "a.inf"), "text");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

// The next work folder made removes those that ended runs left, whatever their final name, and
// with what they hold; nothing else.
TEST(RealFilesFolder, TheNextWorkFolderRemovesOnlyLeftoverWorkFolders) {
    TempFolder folder;
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getpid());
    const std::string leftover = ".QXMULTI_20211029090507." + ended + "-0123abcd.tmp";
    fs::create_directories(folder / leftover / "WIN 10&11&2016&2019");
    WriteBytes(folder / leftover / "QXBUSENUM.INF", "partial");
    // A link named as a leftover is no folder of ours: neither it nor what it leads to is touched.
    fs::create_directory(folder / "kept");
    WriteBytes(folder / "kept" / "file", "kept");
    const std::string linkName = ".QX75Ser_20211029090507." + ended + "-89abcdef.tmp";
    fs::create_directory_symlink(folder / "kept", folder / linkName);
    const std::string others[] = {
        ".QX75Ser_20211029090507." + running + "-0123abcd.tmp",  // a build in progress
        "QX75Ser_20211029090507",                                // a finished package
        ".x.cfg." + ended + "-0123abcd.tmp",                     // a file: Replace removes it
    };
    fs::create_directory(folder / others[0]);
    fs::create_directory(folder / others[1]);
    WriteBytes(folder / others[2], "partial");
    // Another user's folder under a leftover's name is theirs.
    const std::string foreign = ".QX75Ser_20211029090501." + ended + "-0123abcd.tmp";
    fs::create_directory(folder / foreign);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(::chown((folder / foreign).c_str(), 4321, 8765), 0);
    }

    const std::optional<fs::path> work =
        platform::RealFiles().CreateWorkFolder(folder / "QX72Ser_20220101000000");
    ASSERT_TRUE(work);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / leftover)));
    EXPECT_EQ(ReadBytes(folder / "kept" / "file"), "kept");
    EXPECT_TRUE(fs::is_symlink(folder / linkName));
    for (const std::string& name : others)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_EQ(fs::exists(folder / foreign), asRoot);
    // The link, the others, "kept", the foreign folder (as root) and the new work folder.
    EXPECT_EQ(folder.EntryCount(), std::size(others) + 3 + (asRoot ? 1 : 0));
}

}  // namespace
}  // namespace lorvane
