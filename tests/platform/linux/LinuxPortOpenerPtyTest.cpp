// SPDX-License-Identifier: Apache-2.0
// LinuxPortOpener against a real pseudo-terminal reached through a link in /dev, for what
// umockdev's ttys cannot show: the tty's exclusive mode (TIOCEXCL). Another process holds the port
// in each way a program can; as root, held exclusively it still opens, so the opener must ask
// TIOCGEXCL; as a normal user the open itself fails. Both users are covered when run as root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "PortHolderProcess.h"
#include "platform/linux/LinuxPortOpener.h"

namespace lorvane::platform {
namespace {

using testing::PortHolder;

// Names the /dev link that the run as "nobody" uses, made by the root run.
constexpr const char* kGivenPortVariable = "LORVANE_TEST_PTY_PORT";

// A pty whose slave is reachable as /dev/<name>, owned by `owner`. Needs root.
class LinkedPty {
  public:
    explicit LinkedPty(uid_t owner) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            return;
        }
        const std::string slave = ptsname(master);
        name = "lorvane-test-pty-" + std::to_string(getpid());
        linked = chown(slave.c_str(), owner, static_cast<gid_t>(-1)) == 0 &&
                 symlink(slave.c_str(), ("/dev/" + name).c_str()) == 0;
    }
    ~LinkedPty() {
        unlink(("/dev/" + name).c_str());
        if (master >= 0) {
            close(master);  // the slave stays usable only while the master is open
        }
    }
    LinkedPty(const LinkedPty&) = delete;
    LinkedPty& operator=(const LinkedPty&) = delete;

    std::string name;
    bool linked = false;

  private:
    int master = -1;
};

TEST(LinuxPortOpenerPtyTest, PortHeldByAnotherProgramIsBusy) {
    std::optional<LinkedPty> own;
    std::string name;
    if (const char* given = std::getenv(kGivenPortVariable)) {
        name = given;
    } else {
        if (getuid() != 0) {
            GTEST_SKIP() << "linking a pty into /dev needs root";
        }
        own.emplace(getuid());
        ASSERT_TRUE(own->linked) << "cannot link a pty into /dev";
        name = own->name;
    }
    struct Case {
        const char* how;
        bool opens;
    };
    const Case cases[] = {
        {"exclusive", false},  // root: opens, but TIOCGEXCL says held; a normal user: EBUSY
        {"flock", false},
        {"open", true},
    };
    LinuxPortOpener opener;
    for (const Case& held : cases) {
        SCOPED_TRACE(std::string(held.how) + (getuid() == 0 ? " as root" : " as a normal user"));
        PortHolder holder("/dev/" + name, held.how);
        ASSERT_TRUE(holder.ready);
        const PortHandle handle = opener.OpenPort(name);
        EXPECT_EQ(handle != kInvalidPortHandle, held.opens);
        opener.ClosePort(handle);
    }

    // A port this opener holds is in exclusive mode for others, and leaves it when closed.
    const PortHandle handle = opener.OpenPort(name);
    ASSERT_NE(handle, kInvalidPortHandle);
    int exclusive = 0;
    EXPECT_EQ(ioctl(handle, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    opener.ClosePort(handle);
    PortHolder after("/dev/" + name, "exclusive");
    EXPECT_TRUE(after.ready);
}

TEST(LinuxPortOpenerPtyTest, BusyCasesHoldForANormalUser) {
    if (getuid() != 0 || std::getenv(kGivenPortVariable) != nullptr) {
        GTEST_SKIP() << "runs from a root run only";
    }
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        GTEST_SKIP() << "there is no user \"nobody\"";
    }
    LinkedPty pty(nobody->pw_uid);
    ASSERT_TRUE(pty.linked) << "cannot link a pty into /dev";
    const auto run = testing::RunAsNobody("LinuxPortOpenerPtyTest.PortHeldByAnotherProgramIsBusy",
                                          {{kGivenPortVariable, pty.name}}, {});
    if (!run.ran) {
        GTEST_SKIP() << run.why;
    }
    EXPECT_TRUE(run.passed) << "the busy-port cases failed as \"nobody\"";
}

}  // namespace
}  // namespace lorvane::platform
