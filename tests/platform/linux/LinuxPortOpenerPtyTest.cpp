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

// The port named by the root run, or a pty linked into /dev by this one; empty to skip.
std::string TestPort(std::optional<LinkedPty>& own) {
    if (const char* given = std::getenv(kGivenPortVariable))
        return given;
    if (getuid() != 0)
        return {};
    own.emplace(getuid());
    return own->linked ? own->name : std::string();
}

TEST(LinuxPortOpenerPtyTest, TheDeviceLockHoldsThePortsNodeAgainstOtherLocksOnly) {
    std::optional<LinkedPty> own;
    const std::string name = TestPort(own);
    if (name.empty()) {
        GTEST_SKIP() << "linking a pty into /dev needs root";
    }
    const std::string node = "/dev/" + name;
    DeviceRecord device;
    device.portCount = 1;
    device.ports[0].portName.Assign(name);
    device.ports[0].deviceInstanceId.Assign("USB\\VID_5E2B&PID_6B26\\PTY0001");
    LinuxPortOpener opener;

    // A program that only has the port open, or holds it by flock, holds no device lock.
    for (const char* how : {"open", "flock"}) {
        SCOPED_TRACE(how);
        PortHolder holder(node, how);
        ASSERT_TRUE(holder.ready);
        EXPECT_NE(opener.LockDevice(device), nullptr);
    }

    {
        const std::unique_ptr<DeviceLock> lock = opener.LockDevice(device);
        ASSERT_NE(lock, nullptr);
        // Another program's lock on the node waits for this one, whoever runs it ...
        PortHolder other(node, "lock");
        EXPECT_FALSE(other.ready);
        // ... while the port opens for this program's own commands.
        const PortHandle handle = opener.OpenPort(name);
        EXPECT_NE(handle, kInvalidPortHandle);
        opener.ClosePort(handle);
    }

    // Another program's lock keeps this one out until it ends: a bounded wait, then none.
    PortHolder other(node, "lock");
    ASSERT_TRUE(other.ready);
    EXPECT_EQ(opener.LockDevice(device), nullptr);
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
    const auto run = testing::RunAsNobody(
        "LinuxPortOpenerPtyTest.PortHeldByAnotherProgramIsBusy:"
        "LinuxPortOpenerPtyTest.TheDeviceLockHoldsThePortsNodeAgainstOtherLocksOnly",
        {{kGivenPortVariable, pty.name}}, {});
    if (!run.ran) {
        GTEST_SKIP() << run.why;
    }
    EXPECT_TRUE(run.passed) << "the busy-port or device-lock cases failed as \"nobody\"";
}

}  // namespace
}  // namespace lorvane::platform
