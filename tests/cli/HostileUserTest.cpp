// SPDX-License-Identifier: Apache-2.0
// lorvane-cli run by root against what another local user prepared: links and folders of that
// user's where the program makes its own folders, and a chip's lock that user holds. The test makes
// the second account and removes it again, so it runs as root only and is skipped otherwise.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "CliRunner.h"

namespace lorvane::cli::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChipPort = "ttyUSB1";  // 02-qx72, compact layout
constexpr const char* kChipFolder = "02-qx72";

// An environment variable set (or removed) for the test's lifetime.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class HostileUserTest : public TemplateBenchTest {
  protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "runs as root only: it makes a second account";
        TemplateBenchTest::SetUp();
        name_ = "lvhostile" + std::to_string(getpid());
        const std::string add = "useradd --system --no-create-home --shell /usr/sbin/nologin " +
                                name_ + " >/dev/null 2>&1";
        if (std::system(add.c_str()) != 0)
            GTEST_SKIP() << "useradd cannot make a second account here";
        made_ = true;
        const passwd* user = getpwnam(name_.c_str());
        ASSERT_NE(user, nullptr);
        uid_ = user->pw_uid;
        gid_ = user->pw_gid;
        // The other user reaches the scratch folder, as a user reaches /tmp.
        ASSERT_EQ(::chmod(Scratch().c_str(), 0755), 0);
    }
    void TearDown() override {
        if (made_) {
            EXPECT_EQ(std::system(("userdel " + name_ + " >/dev/null 2>&1").c_str()), 0);
        }
    }

    // `path` and everything below it become the other user's, links themselves included.
    void GiveAway(const fs::path& path) const {
        ASSERT_EQ(::lchown(path.c_str(), uid_, gid_), 0) << path;
        if (!fs::is_directory(fs::symlink_status(path)))
            return;
        for (const auto& entry : fs::recursive_directory_iterator(path))
            ASSERT_EQ(::lchown(entry.path().c_str(), uid_, gid_), 0) << entry.path();
    }

    uid_t uid_ = 0;
    gid_t gid_ = 0;

  private:
    std::string name_;
    bool made_ = false;
};

// A folder of root's only and what it holds, to see that nothing was made or changed in it.
struct Victim {
    explicit Victim(const fs::path& folder) : folder(folder) {
        fs::create_directory(folder);
        ::chmod(folder.c_str(), 0700);
        fs::create_directory(folder / "keep");
    }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    mode_t Mode() const {
        struct stat status {};
        ::lstat(folder.c_str(), &status);
        return status.st_mode & 07777;
    }
    fs::path folder;
};

TEST_F(HostileUserTest, RootMakesNothingThroughTheOtherUsersLinksOrFolders) {
    // The other user's home, its data folder a link to a folder of root's.
    const Victim victim(Scratch() / "root-only");
    const fs::path home = Scratch() / "home";
    fs::create_directories(home / ".local" / "share");
    fs::create_directory_symlink(victim.folder, home / ".local" / "share" / "lorvane");
    fs::create_directory_symlink(victim.folder, Scratch() / "data-link");
    GiveAway(home);
    GiveAway(Scratch() / "data-link");
    // A folder of the other user's where the program would make its own.
    const fs::path theirs = Scratch() / "theirs";
    fs::create_directory(theirs);
    GiveAway(theirs);

    struct PathCase {
        const char* what;
        std::optional<std::string> home;
        std::optional<std::string> dataHome;
        std::string refused;  // the path the message names
    };
    const PathCase cases[] = {
        {"HOME the other user's", home.string(), std::nullopt, home.string()},
        {"XDG_DATA_HOME a link of the other user's", "/root", (Scratch() / "data-link").string(),
         (Scratch() / "data-link").string()},
        {"XDG_DATA_HOME below a folder of the other user's", "/root", (theirs / "data").string(),
         theirs.string()},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedVariable homeVariable("HOME", c.home);
        const ScopedVariable dataVariable("XDG_DATA_HOME", c.dataHome);
        const CliRun run = RunProgram(LORVANE_CLI_PROGRAM, {"--simulate", "list"}, Scratch());
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.refused), std::string::npos) << run.err;
        EXPECT_EQ(victim.Entries(), std::set<std::string>{"keep"});
        EXPECT_EQ(victim.Mode(), 0700u);
        EXPECT_TRUE(fs::is_empty(theirs));
    }
}

TEST_F(HostileUserTest, RootWaitsForTheOtherUsersLockOnAChipAndThenWritesIt) {
    GiveAway(Bench());
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The other user's lorvane-cli holding the chip: a write lock of its open on the port file.
        close(ready[0]);
        close(release[1]);
        if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0)
            _exit(2);
        const std::string port = (Bench() / kChipFolder / kChipPort).string();
        const int handle = open(port.c_str(), O_RDWR);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (handle < 0 || fcntl(handle, F_OFD_SETLK, &whole) != 0)
            _exit(3);
        if (write(ready[1], "r", 1) != 1)
            _exit(4);
        char byte;
        while (read(release[0], &byte, 1) > 0) {
        }
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char byte = 0;
    const bool held = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    const std::string memory = ReadFile(Bench() / kChipFolder / "memory.bin");

    const CliRun busy =
        RunOnBench({"--lang", "en", "write", "--port", kChipPort, "--serial", "ROOT0001"});
    close(release[1]);
    int status = 0;
    waitpid(holder, &status, 0);
    ASSERT_TRUE(held) << "the other user's lock was not taken (status " << status << ")";
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_NE(busy.err.find("is busy"), std::string::npos) << busy.err;
    EXPECT_EQ(ReadFile(Bench() / kChipFolder / "memory.bin"), memory);

    // Released: root's next command writes the chip.
    EXPECT_EQ(RunOnBench({"write", "--port", kChipPort, "--serial", "ROOT0002"}).exitCode, 0);
}

}  // namespace
}  // namespace lorvane::cli::test
