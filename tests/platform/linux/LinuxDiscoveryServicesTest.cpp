// SPDX-License-Identifier: Apache-2.0
// The debug line appears on standard error only when LORVANE_DEBUG is set.
#include "platform/linux/LinuxDiscoveryServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace lorvane::platform {
namespace {

TEST(StderrDebugLogTest, WritesTheLineOnlyWhenDebuggingIsAsked) {
    StderrDebugLog log;
    // Cleared first, since the shell that runs the tests may have the variable set. One log object
    // serves both halves, so a change of the variable must take effect on an object that already
    // exists.
    unsetenv(kDebugVariable);
    ::testing::internal::CaptureStderr();
    log.DebugOutput("枚举到第0个设备:QX75");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    setenv(kDebugVariable, "1", 1);
    ::testing::internal::CaptureStderr();
    log.DebugOutput("枚举到第0个设备:QX75");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "枚举到第0个设备:QX75\n");
    unsetenv(kDebugVariable);
}

TEST(ThreadSleeperTest, SleepsAtLeastTheTimeAsked) {
    // The steady clock ignores changes of the system time; only a lower bound is checked, as a
    // busy machine may oversleep.
    const auto start = std::chrono::steady_clock::now();
    ThreadSleeper().SleepMilliseconds(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace lorvane::platform
