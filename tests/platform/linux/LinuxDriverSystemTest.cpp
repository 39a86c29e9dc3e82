// SPDX-License-Identifier: Apache-2.0
// LinuxDriverSystem: local time, the folder for new driver folders, and the two program starts
// (file manager, and the installer run to its end), checked through a recorder program that notes
// how it was started.
#include "platform/linux/LinuxDriverSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace lorvane::platform {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnvironment {
  public:
    // A null value removes the variable for the scope, while "" sets it to an empty string.
    ScopedEnvironment(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, because the text getenv points to may change or vanish with
            // the setenv below.
            previous = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        // An empty optional means the variable was not set before; one that was set to "" is put
        // back as "".
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name;
    std::optional<std::string> previous;
};

class TemporaryFolder {
  public:
    TemporaryFolder() {
        // mkdtemp writes the chosen name over the six X characters, so it needs a writable string
        // of its own.
        std::string pattern = (fs::temp_directory_path() / "lorvane-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        // The overload with an error code does not throw for a file that cannot be removed, which
        // matters in a destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The recorder's notes once it has written them; empty after a few seconds without.
std::string WaitForRecord(const fs::path& record) {
    // 100 attempts with 50 ms between them give up after about 5 seconds.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The recorder renames its finished file into place, so a file that opens is already
        // complete.
        std::ifstream file(record);
        if (file) {
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

// No child of this process remains, running or zombie.
bool NoChildLeft() {
    // With WNOHANG, waitpid gives 0 for a child still running and the pid of a zombie, which it
    // also reaps; only a process without children gets -1 with ECHILD.
    return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(LinuxDriverSystemTest, InstallerRunsDirectlyHiddenInItsFolderToItsEnd) {
    TemporaryFolder temporary;
    // Spaces and shell characters reach the program literally.
    const fs::path folder = temporary.path / "QX75Ser_20211029090507 & $(touch x);'";
    fs::create_directory(folder);
    const fs::path record = temporary.path / "record";
    ScopedEnvironment recordTo("LAUNCH_RECORD", record.c_str());

    LinuxDriverSystem system;
    EXPECT_EQ(system.RunInstaller(LAUNCH_RECORDER, {"/s"}, folder), 0u);

    // Waited for: the record is there as soon as the run returns.
    std::ifstream file(record);
    std::stringstream notes;
    notes << file.rdbuf();
    EXPECT_EQ(notes.str(),
              "arg=/s\ncwd=" + folder.string() + "\nstdin=null\nstdout=null\nstderr=null\n");
    // A shell that expanded the folder's name would have run "touch x" in the working folder.
    EXPECT_FALSE(fs::exists(folder / "x"));
    EXPECT_TRUE(NoChildLeft());
}

// An ending without an exit code, by a signal or because nothing started, is expected as nullopt.
struct InstallerEnding {
    const char* label;
    const char* script;
    fs::perms permissions;
    std::optional<std::uint32_t> exitCode;
};

TEST(LinuxDriverSystemTest, InstallerRunGivesItsExitCodeOrNone) {
    // 255 is the highest exit status a process can report and must stay distinct from a failed
    // start.
    const InstallerEnding endings[] = {
        {"exit code 7", "#!/bin/sh\nexit 7\n", fs::perms::owner_all, 7},
        {"exit code 255", "#!/bin/sh\nexit 255\n", fs::perms::owner_all, 255},
        {"killed", "#!/bin/sh\nkill -KILL $$\n", fs::perms::owner_all, std::nullopt},
        {"not executable", "#!/bin/sh\nexit 0\n", fs::perms::owner_read | fs::perms::owner_write,
         std::nullopt},
    };
    for (const InstallerEnding& ending : endings) {
        TemporaryFolder temporary;
        const fs::path installer = temporary.path / "SETUP.EXE";
        // The unnamed stream closes at the end of this statement; Linux refuses to execute a file
        // that is still open for writing.
        std::ofstream(installer) << ending.script;
        fs::permissions(installer, ending.permissions);
        LinuxDriverSystem system;
        EXPECT_EQ(system.RunInstaller(installer, {"/s"}, temporary.path), ending.exitCode)
            << ending.label;
        EXPECT_TRUE(NoChildLeft()) << ending.label;
    }
}

TEST(LinuxDriverSystemTest, ShowFolderStartsXdgOpenFromThePath) {
    TemporaryFolder temporary;
    const fs::path bin = temporary.path / "bin";
    fs::create_directory(bin);
    fs::create_symlink(LAUNCH_RECORDER, bin / "xdg-open");
    const fs::path record = temporary.path / "record";
    ScopedEnvironment recordTo("LAUNCH_RECORD", record.c_str());
    // PATH holds this one folder, so a real xdg-open on the machine cannot be found instead.
    ScopedEnvironment path("PATH", bin.c_str());

    LinuxDriverSystem system;
    system.ShowFolder("/opt/drivers/QX75Ser 2021");

    // Polled, so the test does not depend on ShowFolder returning only after the started program
    // has finished.
    const std::string notes = WaitForRecord(record);
    // Only the part before "cwd=" is compared: a single arg line shows that the path with its
    // space arrived as one argument. Without a record the text is empty and the comparison fails.
    EXPECT_EQ(notes.substr(0, notes.find("cwd=")), "arg=/opt/drivers/QX75Ser 2021\n");
    EXPECT_TRUE(NoChildLeft());
}

TEST(LinuxDriverSystemTest, StartsThatFailLeaveNothingBehind) {
    TemporaryFolder temporary;
    ScopedEnvironment path("PATH", temporary.path.c_str());  // no xdg-open on it
    LinuxDriverSystem system;
    EXPECT_EQ(system.RunInstaller(temporary.path / "SETUP.EXE", {"/s"}, temporary.path),
              std::nullopt);
    // Here the program exists and only the working folder is missing. The recorder run without
    // LAUNCH_RECORD would end with 2, so nullopt shows that it was not started.
    EXPECT_EQ(system.RunInstaller(LAUNCH_RECORDER, {"/s"}, temporary.path / "missing folder"),
              std::nullopt);
    system.ShowFolder(temporary.path);
    EXPECT_TRUE(NoChildLeft());
}

TEST(LinuxDriverSystemTest, NowIsTheLocalTime) {
    struct Zone {
        const char* tz;
        int hoursAheadOfUtc;
    };
    // POSIX zone strings count hours west of UTC as positive, so "<+14>-14" is 14 hours ahead; at
    // 12:00 UTC the local time is already 02:00 on the next day.
    for (const Zone zone : {Zone{"UTC0", 0}, Zone{"<+14>-14", 14}}) {
        SCOPED_TRACE(zone.tz);
        ScopedEnvironment tz("TZ", zone.tz);
        tzset();
        LocalTime now;
        std::tm expected{};
        // Retried when the second changes between the two readings.
        do {
            // Shifting the UTC seconds and splitting them with gmtime_r gives the expected fields
            // without using TZ.
            std::time_t before = std::time(nullptr) + zone.hoursAheadOfUtc * 3600;
            gmtime_r(&before, &expected);
            now = LinuxDriverSystem().Now();
        } while (now.second != expected.tm_sec);
        // tm_year counts from 1900 and tm_mon from 0, while LocalTime holds the calendar's own
        // numbers.
        EXPECT_EQ(now.year, expected.tm_year + 1900);
        EXPECT_EQ(now.month, expected.tm_mon + 1);
        EXPECT_EQ(now.day, expected.tm_mday);
        EXPECT_EQ(now.hour, expected.tm_hour);
        EXPECT_EQ(now.minute, expected.tm_min);
    }
    // The loop's ScopedEnvironment has put TZ back by now; this makes the C library take it up
    // again for later tests.
    tzset();
}

TEST(LinuxDriverSystemTest, ProgramFolderIsTheTestProgramsOwnFolder) {
    // The test program runs from its build tree, a folder of the user's own.
    const fs::path executable = fs::read_symlink("/proc/self/exe");
    struct stat status {};
    ASSERT_EQ(stat(executable.parent_path().c_str(), &status), 0);
    if (status.st_uid != geteuid() || access(executable.parent_path().c_str(), W_OK) != 0) {
        GTEST_SKIP() << "the build tree is not this user's own folder here";
    }
    EXPECT_EQ(LinuxDriverSystem().ProgramFolder(), executable.parent_path());
}

TEST(LinuxDriverSystemTest, NewDriversGoBesideTheProgramOnlyInAFolderOfTheUsersOwn) {
    TemporaryFolder temporary;
    const fs::path home = temporary.path / "home";
    const fs::path dataHome = temporary.path / "data";
    const fs::path unpacked = temporary.path / "lorvane-1.1" / "bin";
    const fs::path userPrograms = home / ".local" / "bin";
    const fs::path foreign = temporary.path / "foreign";
    for (const fs::path& folder : {unpacked, userPrograms, foreign})
        fs::create_directories(folder);
    // A folder that another user owns: root hands one to nobody; for anyone else "/" is one.
    const fs::path notOwned =
        geteuid() == 0 && chown(foreign.c_str(), 65534, 65534) == 0 ? foreign : fs::path("/");
    // Makes userPrograms the ~/.local/bin of this user, so it is refused although the user owns
    // it.
    ScopedEnvironment homeVariable("HOME", home.c_str());

    struct Case {
        const char* what;
        fs::path executableFolder;
        bool beside;
    };
    const Case cases[] = {
        {"an unpacked archive of the user's", unpacked, true},
        {"the same with a trailing slash", unpacked.string() + "/", true},
        {"installed by the system (owned by root too)", "/usr/bin", false},
        {"installed below /usr/local", "/usr/local/bin", false},
        {"installed below /opt", "/opt/lorvane/bin", false},
        {"installed into the user's ~/.local/bin", userPrograms, false},
        {"a folder that another user owns", notOwned, false},
        {"a folder that does not exist", temporary.path / "gone", false},
        {"the kernel did not tell", fs::path(), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ScopedEnvironment xdg("XDG_DATA_HOME", dataHome.c_str());
        // Paths compare element by element, so "bin/" differs from "bin": the folder must come
        // back exactly as it was given.
        EXPECT_EQ(FolderForNewDrivers(test.executableFolder),
                  test.beside ? test.executableFolder : dataHome / "lorvane" / "drivers");
    }
}

TEST(LinuxDriverSystemTest, TheUsersDriverFolderFollowsXdgDataHomeAndIsCreated) {
    TemporaryFolder temporary;
    const fs::path home = temporary.path / "home";
    const fs::path dataHome = temporary.path / "data";
    struct Case {
        const char* xdgDataHome;
        fs::path expected;
    };
    // An unset, empty or relative XDG_DATA_HOME falls back to the folder below HOME.
    const Case cases[] = {
        {dataHome.c_str(), dataHome / "lorvane/drivers"},
        {nullptr, home / ".local/share/lorvane/drivers"},
        {"", home / ".local/share/lorvane/drivers"},
        {"relative/data", home / ".local/share/lorvane/drivers"},
    };
    ScopedEnvironment homeVariable("HOME", home.c_str());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.xdgDataHome ? test.xdgDataHome : "unset");
        ScopedEnvironment xdg("XDG_DATA_HOME", test.xdgDataHome);
        // A program in /usr/bin never gets its drivers beside it, which leads each case to the
        // user's folder.
        EXPECT_EQ(FolderForNewDrivers("/usr/bin"), test.expected);
        // The last three cases share one folder: the first of them needs it created, the others
        // find it there already.
        EXPECT_TRUE(fs::is_directory(test.expected));
    }
}

}  // namespace
}  // namespace lorvane::platform
