// SPDX-License-Identifier: Apache-2.0
// LinuxPortOpener on the testbed's ports: names that must not become paths, a device that is no
// tty, a free port, and a port that another process holds with flock or merely has open. The
// held-port cases run as the current user and, when that is root, once more as "nobody".
// (umockdev's ttys have no exclusive mode; LinuxPortOpenerPtyTest covers TIOCEXCL on real ptys.)
#include "platform/linux/LinuxPortOpener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "PortHolderProcess.h"
#include "UmockdevTestbed.h"

namespace lorvane::platform {
namespace {

using testing::kUsbSerialPorts;
using testing::PortHolder;
using testing::UmockdevTestbed;

class LinuxPortOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_UMOCKDEV_ACTIVE();
        ASSERT_TRUE(testbed.AddFromFile(kUsbSerialPorts));
    }

    UmockdevTestbed testbed;
    LinuxPortOpener opener;
};

TEST_F(LinuxPortOpenerTest, RefusesNamesThatAreNoPlainDeviceName) {
    const std::string names[] = {"",           ".",       "..",
                                 "../ttyUSB0", "pts/0",   "ttyUSB0/",
                                 "/ttyUSB0",   "ttyUSB9", std::string("ttyUSB0\0/x", 10)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(opener.OpenPort(name), kInvalidPortHandle);
    }
}

TEST_F(LinuxPortOpenerTest, RefusesADeviceThatIsNoTty) {
    EXPECT_EQ(opener.OpenPort("null"), kInvalidPortHandle);
}

TEST_F(LinuxPortOpenerTest, FreePortOpensBlockingAndHeldUntilClosed) {
    const PortHandle handle = opener.OpenPort("ttyUSB0");
    ASSERT_NE(handle, kInvalidPortHandle);
    EXPECT_EQ(fcntl(handle, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(handle, F_GETFD) & FD_CLOEXEC, 0);
    // The open port is held: a second open, even from this process, is refused.
    EXPECT_EQ(opener.OpenPort("ttyUSB0"), kInvalidPortHandle);
    // Another port of the same chip is independent.
    const PortHandle second = opener.OpenPort("ttyUSB1");
    EXPECT_NE(second, kInvalidPortHandle);
    opener.ClosePort(second);

    opener.ClosePort(handle);
    const PortHandle again = opener.OpenPort("ttyUSB0");
    EXPECT_NE(again, kInvalidPortHandle);
    opener.ClosePort(again);
    opener.ClosePort(kInvalidPortHandle);  // closing "no port" does nothing
}

TEST_F(LinuxPortOpenerTest, PortLockedByAnotherProgramIsBusy) {
    struct Case {
        const char* how;
        bool opens;
    };
    const Case cases[] = {
        {"flock", false},  // flock conflicts for root and normal users alike
        {"open", true},    // merely open elsewhere: not held
    };
    for (const Case& held : cases) {
        SCOPED_TRACE(std::string(held.how) + (getuid() == 0 ? " as root" : " as a normal user"));
        PortHolder holder("/dev/ttyUSB0", held.how);
        ASSERT_TRUE(holder.ready);
        const PortHandle handle = opener.OpenPort("ttyUSB0");
        EXPECT_EQ(handle != kInvalidPortHandle, held.opens);
        opener.ClosePort(handle);
    }
}

TEST(LinuxPortOpenerAsNobodyTest, PortCasesHoldForANormalUser) {
    if (getuid() != 0) {
        GTEST_SKIP() << "already running as a normal user: the port tests above covered it";
    }
    // The run as "nobody" makes a testbed of its own.
    const auto run = testing::RunAsNobody("LinuxPortOpenerTest.*", {}, {"UMOCKDEV_DIR"});
    if (!run.ran) {
        GTEST_SKIP() << run.why;
    }
    EXPECT_TRUE(run.passed) << "the port tests failed as \"nobody\"";
}

}  // namespace
}  // namespace lorvane::platform
