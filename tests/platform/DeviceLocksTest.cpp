// SPDX-License-Identifier: Apache-2.0
// Device locks between the threads of one program: a lock is its thread's, so a command inside a
// command takes it again at once while another thread (a station's unit beside the window) waits
// for it as for another program; and a lock that waits for one port file leaves the later ones to
// the program that holds the earlier.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/DeviceLocks.h"
#include "platform/ExclusiveFile.h"
#include "support/TempFolder.h"

namespace lorvane::platform {
namespace {

constexpr const char* kDevice = "USB\\VID_5E2B&PID_6B26\\T0";

TEST(DeviceLocks, NestOnTheHoldingThreadAndWaitOnAnother) {
    lorvane::TempFolder folder;
    const std::vector<std::filesystem::path> ports{folder / "q0a", folder / "q0b"};
    const std::vector<std::filesystem::path> otherPorts{folder / "q1a"};
    for (const auto& port : {ports[0], ports[1], otherPorts[0]})
        std::ofstream(port).put('\n');
    DeviceLocks locks;
    std::unique_ptr<DeviceLock> outer = locks.Lock(kDevice, ports);
    ASSERT_TRUE(outer);
    std::unique_ptr<DeviceLock> inner = locks.Lock(kDevice, ports);
    ASSERT_TRUE(inner);

    std::atomic<bool> released = false;
    std::atomic<bool> takenBeforeRelease = false;
    std::thread other([&] {
        const std::unique_ptr<DeviceLock> lock = locks.Lock(kDevice, ports);
        takenBeforeRelease = lock && !released;
        EXPECT_TRUE(lock);
    });
    // The inner lock's end keeps the device held; only the outer one's frees it.
    inner.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    released = true;
    outer.reset();
    other.join();
    EXPECT_FALSE(takenBeforeRelease);

    // Free again, and another device is apart from it.
    EXPECT_TRUE(locks.Lock(kDevice, ports));
    const std::unique_ptr<DeviceLock> held = locks.Lock(kDevice, ports);
    std::thread apart([&] { EXPECT_TRUE(locks.Lock("USB\\VID_5E2B&PID_6B26\\T1", otherPorts)); });
    apart.join();
}

TEST(DeviceLocks, AWaitingLockLeavesTheLaterPortFilesToTheHolderOfTheEarlier) {
    lorvane::TempFolder folder;
    const std::vector<std::filesystem::path> ports{folder / "q0b", folder / "q0a"};
    for (const auto& port : ports)
        std::ofstream(port).put('\n');
    // Another program has taken the device's first port file (by name) and goes on to the next.
    const PortLockAttempt first = LockPortFile(folder / "q0a");
    ASSERT_NE(first.handle, kInvalidPortHandle);

    DeviceLocks locks;
    std::atomic<bool> locked = false;
    std::thread waiting([&] { locked = locks.Lock(kDevice, ports) != nullptr; });
    // Time for the waiting lock's first tries; it must not have taken the second file meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const PortLockAttempt second = LockPortFile(folder / "q0b");
    EXPECT_NE(second.handle, kInvalidPortHandle) << "the waiting lock holds the later file";
    ReleasePortLock(second.handle);
    ReleasePortLock(first.handle);
    waiting.join();
    EXPECT_TRUE(locked);
}

}  // namespace
}  // namespace lorvane::platform
