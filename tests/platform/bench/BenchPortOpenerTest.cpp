// SPDX-License-Identifier: Apache-2.0
// Opening bench ports: exclusive between programs and within one, and never outside the bench.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "TemporaryBench.h"
#include "platform/bench/BenchCandidateSource.h"
#include "platform/bench/BenchPortOpener.h"

namespace lorvane {
namespace {

using testing::PortHolder;
using testing::TemporaryBench;

TEST(BenchPortOpener, APortOpensOnceAndAgainAfterItIsClosed) {
    TemporaryBench bench;
    ASSERT_TRUE(bench.Prepared());
    platform::BenchPortOpener ports(bench.Folder());
    const PortHandle first = ports.OpenPort("ttyUSB22");
    ASSERT_NE(first, kInvalidPortHandle);
    EXPECT_EQ(ports.OpenPort("ttyUSB22"), kInvalidPortHandle);
    const PortHandle sibling = ports.OpenPort("ttyUSB23");
    EXPECT_NE(sibling, kInvalidPortHandle);
    ports.ClosePort(sibling);
    ports.ClosePort(first);
    const PortHandle again = ports.OpenPort("ttyUSB22");
    EXPECT_NE(again, kInvalidPortHandle);
    ports.ClosePort(again);
}

TEST(BenchPortOpener, APortAnotherProgramHoldsDoesNotOpenUntilReleased) {
    TemporaryBench bench;
    ASSERT_TRUE(bench.Prepared());
    platform::BenchPortOpener ports(bench.Folder());
    PortHolder holder(bench.Device("02-qx72") / "ttyUSB1");
    ASSERT_TRUE(holder.Held());
    EXPECT_EQ(ports.OpenPort("ttyUSB1"), kInvalidPortHandle);
    holder.Release();
    const PortHandle handle = ports.OpenPort("ttyUSB1");
    EXPECT_NE(handle, kInvalidPortHandle);
    ports.ClosePort(handle);
}

TEST(BenchPortOpener, NamesTheProgramThatHoldsAPort) {
    TemporaryBench bench;
    ASSERT_TRUE(bench.Prepared());
    platform::BenchPortOpener ports(bench.Folder());
    EXPECT_FALSE(ports.HolderOf("ttyUSB1"));
    PortHolder holder(bench.Device("02-qx72") / "ttyUSB1");
    ASSERT_TRUE(holder.Held());
    const std::optional<lorvane::PortHolder> found = ports.HolderOf("ttyUSB1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->processId, holder.Pid());
    // The holder is a fork of this test program: the same program name.
    std::ifstream comm("/proc/self/comm");
    std::string self;
    std::getline(comm, self);
    EXPECT_EQ(found->program, self);
    EXPECT_FALSE(ports.HolderOf("../02-qx72/ttyUSB1"));
}

TEST(BenchPortOpener, NamesThatAreNoListedPortFileNeverOpen) {
    TemporaryBench bench;
    ASSERT_TRUE(bench.Prepared());
    // A file outside the bench that a crafted name would reach.
    const auto outside = bench.Root() / "outside";
    std::ofstream(outside).put('x');
    // A listed port whose file has been replaced by a link out of the bench.
    const auto linked = bench.Device("03-qx75") / "ttyUSB2";
    std::filesystem::remove(linked);
    std::filesystem::create_symlink(outside, linked);

    platform::BenchPortOpener ports(bench.Folder());
    for (const char* name : {"", ".", "..", "../outside", "03-qx75/ttyUSB2", "/dev/null",
                             "device.ini", "memory.bin", "ttyUSB99", "ZOQDRV", "ttyUSB2"}) {
        EXPECT_EQ(ports.OpenPort(name), kInvalidPortHandle) << "'" << name << "'";
    }
}

// The folder an enumeration listed is only where the opener looks first: the bench as it is now
// decides.
TEST(BenchPortOpener, APortOpensWhereTheBenchListsItNowNotWhereTheLastEnumerationDid) {
    TemporaryBench bench;
    ASSERT_TRUE(bench.Prepared());
    platform::BenchCandidateSource listing(bench.Folder());
    ASSERT_TRUE(listing.OpenSet());
    listing.CloseSet();
    ASSERT_EQ(listing.ListedFolderOf("ttyUSB1"), bench.Device("02-qx72"));
    platform::BenchPortOpener ports(bench.Folder(), &listing);

    const PortHandle listed = ports.OpenPort("ttyUSB1");
    EXPECT_NE(listed, kInvalidPortHandle);
    ports.ClosePort(listed);

    // Moved to another folder after the enumeration: found there.
    std::filesystem::rename(bench.Device("02-qx72"), bench.Device("12-qx72"));
    const PortHandle moved = ports.OpenPort("ttyUSB1");
    EXPECT_NE(moved, kInvalidPortHandle);
    ports.ClosePort(moved);

    // Still a file in the listed folder, but no longer in its description: does not open, whether
    // the description was replaced whole by one of the same size (as the bench's editor replaces
    // it) or rewritten in place.
    std::filesystem::rename(bench.Device("12-qx72"), bench.Device("02-qx72"));
    const auto description = bench.Device("02-qx72") / "device.ini";
    std::string text;
    {
        std::ifstream in(description, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (std::size_t at = text.find("ttyUSB1"); at != std::string::npos;
         at = text.find("ttyUSB1", at + 1))
        text[at + 6] = '9';
    const auto replacement = bench.Device("02-qx72") / ".device.ini.new";
    std::ofstream(replacement, std::ios::binary) << text;
    std::filesystem::rename(replacement, description);
    EXPECT_EQ(ports.OpenPort("ttyUSB1"), kInvalidPortHandle);
    std::ofstream(bench.Device("02-qx72") / "device.ini", std::ios::trunc)
        << "[Device]\r\nVendorId=5E2B\r\nProductId=6B26\r\n[Port0]\r\nName=ttyUSB40\r\n";
    EXPECT_EQ(ports.OpenPort("ttyUSB1"), kInvalidPortHandle);
}

// A port of a device the thread holds locked opens in the file the lock holds; once the lock is
// released, the bench as it is now decides again.
TEST(BenchPortOpener, APortOpensWhereItsDeviceLockFoundItWhileTheLockIsHeld) {
    TemporaryBench bench;
    ASSERT_TRUE(bench.Prepared());
    platform::BenchCandidateSource listing(bench.Folder());
    ASSERT_TRUE(listing.OpenSet());
    listing.CloseSet();
    platform::BenchPortOpener ports(bench.Folder(), &listing);
    DeviceRecord device;
    device.portCount = 1;
    device.ports[0].portName.Assign("ttyUSB1");
    device.ports[0].deviceInstanceId.Assign("USB\\VID_5E2B&PID_4C0E\\4A6C2057");

    std::unique_ptr<DeviceLock> lock = ports.LockDevice(device);
    ASSERT_NE(lock, nullptr);
    // The description no longer lists the port once the lock is taken.
    std::ofstream(bench.Device("02-qx72") / "device.ini", std::ios::trunc)
        << "[Device]\r\nVendorId=5E2B\r\nProductId=4C0E\r\n[Port0]\r\nName=ttyUSB40\r\n";
    const PortHandle locked = ports.OpenPort("ttyUSB1");
    EXPECT_NE(locked, kInvalidPortHandle);
    ports.ClosePort(locked);
    // Another thread holds no lock on it: the description decides.
    std::thread([&] { EXPECT_EQ(ports.OpenPort("ttyUSB1"), kInvalidPortHandle); }).join();

    lock.reset();
    EXPECT_EQ(ports.OpenPort("ttyUSB1"), kInvalidPortHandle);
}

}  // namespace
}  // namespace lorvane
