// SPDX-License-Identifier: Apache-2.0
// The real file store on POSIX files: which files it reads, how it replaces a file (permissions,
// links, read-only targets) and which leftover temporary files a write removes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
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

TEST(RealFilesReplace, TemporaryFilesBesideTheTargetAreMovedOverIt) {
    TempFolder folder;
    const fs::path target = folder / "x.cfg";
    MakeFile(target, "old", 0600);
    ProfileStore& files = platform::RealFiles();
    const std::optional<fs::path> building = files.CreateTemporaryFile(target);
    ASSERT_TRUE(building);
    EXPECT_EQ(building->parent_path(), folder.Path());
    EXPECT_TRUE(building->filename().string().starts_with(".x.cfg."));
    ASSERT_TRUE(files.ReplaceFile(*building, "new"));
    ASSERT_TRUE(files.MoveFileOver(*building, target));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ModeOf(target), S_IFREG | 0600);
    EXPECT_EQ(folder.EntryCount(), 1u);
}

// Within one file system the kernel copies; from /tmp to the memory file system of /dev/shm it
// cannot, and the copy reads and writes. Either way: the same bytes, the original's permission
// bits whatever the umask, an old file at the target replaced.
TEST(RealFilesCopy, CopiesTheBytesAndPermissionBitsOverAnOldFile) {
    TempFolder folder;
    std::vector<fs::path> targetFolders = {folder.Path()};
    if (::access("/dev/shm", W_OK) == 0)
        targetFolders.push_back("/dev/shm");
    std::string large(300 * 1024, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 % 251);
    const mode_t oldMask = ::umask(077);
    for (const fs::path& targetFolder : targetFolders) {
        for (const auto& [bytes, mode] : {std::pair<std::string, mode_t>{"", 0644},
                                          {"small", 0444},
                                          {large, 0755}}) {
            const fs::path from = folder / "from";
            const fs::path to = targetFolder / ("lorvane-copy-" + std::to_string(::getpid()));
            fs::remove(from);
            MakeFile(from, bytes, mode);
            MakeFile(to, "old content that is longer", 0600);
            EXPECT_TRUE(platform::RealFiles().CopyFileOver(from, to)) << to;
            EXPECT_EQ(ReadBytes(to), bytes) << to << ", " << bytes.size() << " bytes";
            EXPECT_EQ(ModeOf(to) & 0777, mode) << to;
            fs::remove(to);
        }
    }
    ::umask(oldMask);
}

TEST(RealFilesCopy, FailsOnANonRegularSourceOrAMissingFolderAndLeavesNoFile) {
    TempFolder folder;
    MakeFile(folder / "file", "bytes", 0644);
    fs::create_directory(folder / "folder");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    const std::pair<fs::path, fs::path> cases[] = {
        {folder / "missing", folder / "to"},
        {folder / "folder", folder / "to"},
        {folder / "fifo", folder / "to"},
        {folder / "file", folder / "no-folder" / "to"},
    };
    for (const auto& [from, to] : cases) {
        EXPECT_FALSE(platform::RealFiles().CopyFileOver(from, to)) << from << " to " << to;
        EXPECT_FALSE(fs::exists(fs::symlink_status(to))) << to;
    }
}

}  // namespace
}  // namespace lorvane
