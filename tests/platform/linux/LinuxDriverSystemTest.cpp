// LinuxDriverSystem: local time, the folder for new driver folders, and the two program starts
// (file manager and installer), checked through a recorder program that notes how it was started.
#include "platform/linux/LinuxDriverSystem.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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
    ScopedEnvironment(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            previous = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

  private:
    const char* name;
    std::optional<std::string> previous;
};

class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "lorvane-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The recorder's notes once it has written them; empty after a few seconds without.
std::string WaitForRecord(const fs::path& record) {
    for (int attempt = 0; attempt < 100; ++attempt) {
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
    return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(LinuxDriverSystemTest, InstallerStartsDirectlyHiddenInItsFolder) {
    TemporaryFolder temporary;
    // Spaces and shell characters reach the program literally.
    const fs::path folder = temporary.path / "QX75Ser_20211029090507 & $(touch x);'";
    fs::create_directory(folder);
    const fs::path record = temporary.path / "record";
    ScopedEnvironment recordTo("LAUNCH_RECORD", record.c_str());

    LinuxDriverSystem system;
    system.StartInstaller(LAUNCH_RECORDER, "/s", folder);

    EXPECT_EQ(WaitForRecord(record),
              "arg=/s\ncwd=" + folder.string() + "\nstdin=null\nstdout=null\nstderr=null\n");
    EXPECT_FALSE(fs::exists(folder / "x"));
    EXPECT_TRUE(NoChildLeft());
}

TEST(LinuxDriverSystemTest, ShowFolderStartsXdgOpenFromThePath) {
    TemporaryFolder temporary;
    const fs::path bin = temporary.path / "bin";
    fs::create_directory(bin);
    fs::create_symlink(LAUNCH_RECORDER, bin / "xdg-open");
    const fs::path record = temporary.path / "record";
    ScopedEnvironment recordTo("LAUNCH_RECORD", record.c_str());
    ScopedEnvironment path("PATH", bin.c_str());

    LinuxDriverSystem system;
    system.ShowFolder("/opt/drivers/QX75Ser 2021");

    const std::string notes = WaitForRecord(record);
    EXPECT_EQ(notes.substr(0, notes.find("cwd=")), "arg=/opt/drivers/QX75Ser 2021\n");
    EXPECT_TRUE(NoChildLeft());
}

TEST(LinuxDriverSystemTest, StartsThatFailLeaveNothingBehind) {
    TemporaryFolder temporary;
    ScopedEnvironment path("PATH", temporary.path.c_str());  // no xdg-open on it
    LinuxDriverSystem system;
    system.StartInstaller(temporary.path / "SETUP.EXE", "/s", temporary.path);
    system.StartInstaller(LAUNCH_RECORDER, "/s", temporary.path / "missing folder");
    system.ShowFolder(temporary.path);
    EXPECT_TRUE(NoChildLeft());
}

TEST(LinuxDriverSystemTest, NowIsTheLocalTime) {
    struct Zone {
        const char* tz;
        int hoursAheadOfUtc;
    };
    for (const Zone zone : {Zone{"UTC0", 0}, Zone{"<+14>-14", 14}}) {
        SCOPED_TRACE(zone.tz);
        ScopedEnvironment tz("TZ", zone.tz);
        tzset();
        LocalTime now;
        std::tm expected{};
        // Retried when the second changes between the two readings.
        do {
            std::time_t before = std::time(nullptr) + zone.hoursAheadOfUtc * 3600;
            gmtime_r(&before, &expected);
            now = LinuxDriverSystem().Now();
        } while (now.second != expected.tm_sec);
        EXPECT_EQ(now.year, expected.tm_year + 1900);
        EXPECT_EQ(now.month, expected.tm_mon + 1);
        EXPECT_EQ(now.day, expected.tm_mday);
        EXPECT_EQ(now.hour, expected.tm_hour);
        EXPECT_EQ(now.minute, expected.tm_min);
    }
    tzset();
}

TEST(LinuxDriverSystemTest, ProgramFolderIsTheExecutablesFolderWhenWritable) {
    const fs::path executable = fs::read_symlink("/proc/self/exe");
    if (access(executable.parent_path().c_str(), W_OK) != 0) {
        GTEST_SKIP() << "the test program's folder is not writable here";
    }
    EXPECT_EQ(LinuxDriverSystem().ProgramFolder(), executable.parent_path());
}

TEST(LinuxDriverSystemTest, UnwritableProgramFolderFallsBackToTheUserDataFolder) {
    TemporaryFolder temporary;
    const fs::path home = temporary.path / "home";
    const fs::path dataHome = temporary.path / "data";
    const fs::path unwritable = temporary.path / "gone";  // missing: not writable for anyone
    struct Case {
        const char* xdgDataHome;
        fs::path expected;
    };
    const Case cases[] = {
        {dataHome.c_str(), dataHome / "lorvane"},
        {nullptr, home / ".local/share/lorvane"},
        {"", home / ".local/share/lorvane"},
        {"relative/data", home / ".local/share/lorvane"},
    };
    ScopedEnvironment homeVariable("HOME", home.c_str());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.xdgDataHome ? test.xdgDataHome : "unset");
        ScopedEnvironment xdg("XDG_DATA_HOME", test.xdgDataHome);
        EXPECT_EQ(WritableProgramFolder(unwritable), test.expected);
        EXPECT_TRUE(fs::is_directory(test.expected));
    }
    EXPECT_EQ(WritableProgramFolder(temporary.path), temporary.path);
}

}  // namespace
}  // namespace lorvane::platform
