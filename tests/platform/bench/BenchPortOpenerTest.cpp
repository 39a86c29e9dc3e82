// Opening bench ports: exclusive between programs and within one, and never outside the bench.
#include <gtest/gtest.h>

#include <filesystem>

#include "TemporaryBench.h"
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

}  // namespace
}  // namespace lorvane
