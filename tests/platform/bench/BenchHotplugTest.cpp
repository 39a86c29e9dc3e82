// SPDX-License-Identifier: Apache-2.0
// Hot-plug on a bench: device folders plugged, copied in by hand and removed, as arrival and
// removal events whose interface name carries the device's vendor ID.
#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <fstream>

#include "TemporaryBench.h"
#include "platform/bench/BenchEditor.h"
#include "platform/bench/BenchFolder.h"
#include "platform/bench/BenchHotplugMonitor.h"
#include "platform/bench/FolderWatch.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryBench;

// Turns changes of a bench folder into device notices and checks them. The fixture starts a
// monitor on a temporary bench, the tests change the folder through the plug, unplug and fault
// calls or by plain file operations, and Events() collects what the monitor reports. A test
// collects one change before it makes the next, so that an expected count of one stands for that
// change alone. The last test leaves the monitor aside and asks a folder watch directly which file
// changes count.
constexpr const char* kQx62Interface =
    "\\\\?\\USB#VID_5E2B&PID_6B26#6C41300476#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";

class BenchHotplug : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bench.Prepared());
        templateFolder = platform::FindBenchTemplate().value_or(fs::path());
        monitor = platform::BenchHotplugMonitor::Start(bench.Folder());
        ASSERT_NE(monitor, nullptr);
    }

    // The events that arrive within a short wait.
    std::vector<DeviceChangeNotice> Events() {
        pollfd ready{monitor->FileDescriptor(), POLLIN, 0};
        // A timeout gives an empty list, so a test that expects no event waits the full 2000 ms,
        // while an expected event ends the wait early.
        if (poll(&ready, 1, 2000) != 1)
            return {};
        return monitor->TakeEvents();
    }

    // Declared before the monitor and so destroyed after it: the folder outlives its watcher.
    TemporaryBench bench;
    fs::path templateFolder;
    std::unique_ptr<platform::BenchHotplugMonitor> monitor;
};

TEST_F(BenchHotplug, UnplugAndPlugAreRemovalAndArrivalOfThatDevice) {
    // Devices already plugged when the monitor starts are not reported as arrivals.
    EXPECT_TRUE(monitor->TakeEvents().empty());

    ASSERT_TRUE(platform::UnplugDevice(bench.Folder(), "06-qx62"));
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventCode, kDeviceRemoveComplete);
    EXPECT_EQ(events[0].broadcast.deviceType, kDeviceTypeInterface);
    EXPECT_EQ(events[0].broadcast.interfaceName, kQx62Interface);

    ASSERT_TRUE(platform::PlugDevice(bench.Folder(), templateFolder, "06-qx62"));
    events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventCode, kDeviceArrival);
    EXPECT_EQ(events[0].broadcast.interfaceName, kQx62Interface);
}

TEST_F(BenchHotplug, AFolderCopiedInByHandArrivesOnceItsDescriptionIsThere) {
    ASSERT_TRUE(platform::UnplugDevice(bench.Folder(), "11-harbor-hi2"));
    ASSERT_EQ(Events().size(), 1u);

    // As `cp -r` does it: the folder first, its files one by one.
    const fs::path target = bench.Device("11-harbor-hi2");
    fs::create_directory(target);
    EXPECT_TRUE(Events().empty()) << "no description yet";
    // The description comes last, so the other three files are already in place when the device
    // can first be recognised. Four copies still make one arrival.
    for (const char* file : {"memory.bin", "ttyUSB22", "ttyUSB23", "device.ini"}) {
        fs::copy_file(templateFolder / "11-harbor-hi2" / file, target / file);
    }
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventCode, kDeviceArrival);
    EXPECT_NE(events[0].broadcast.interfaceName.find("VID_3C1F&PID_0A05#HI20240117"),
              std::string::npos);
}

TEST_F(BenchHotplug, ARemovalByHandStillKnowsTheVendorIdAndFaultsAreNoEvents) {
    ASSERT_TRUE(platform::SetFault(bench.Folder(), "06-qx62", platform::BenchFault::Read, true));
    EXPECT_TRUE(Events().empty());

    // The description is gone from disk once this returns, so the vendor ID in the notice has to
    // come from what was read while the device was plugged.
    fs::remove_all(bench.Device("06-qx62"));
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventCode, kDeviceRemoveComplete);
    EXPECT_EQ(events[0].broadcast.interfaceName, kQx62Interface);
}

TEST_F(BenchHotplug, AChipsMemoryAndPortFilesAreNoChangeOfTheBenchButItsDescriptionIs) {
    const fs::path device = bench.Device("06-qx62");
    const int watch = platform::StartFolderWatch(bench.Folder());
    ASSERT_GE(watch, 0);
    platform::WatchDeviceFolder(watch, device);

    // What a write and a command's device lock do: the memory replaced through a temporary, a
    // port file opened for writing and closed.
    fs::copy_file(device / "memory.bin", device / ".memory.bin.tmp");
    fs::rename(device / ".memory.bin.tmp", device / "memory.bin");
    // Append mode keeps the port file's content, so only the opening and closing are tested.
    std::ofstream(device / "ttyUSB5", std::ios::app).close();
    EXPECT_FALSE(platform::TakeFolderChanges(watch));

    // Nothing is written here either, yet it counts: the file's name makes the difference, not new
    // content.
    std::ofstream(device / "device.ini", std::ios::app).close();
    EXPECT_TRUE(platform::TakeFolderChanges(watch));
    EXPECT_FALSE(platform::TakeFolderChanges(watch)) << "taken";
    // A new entry in the bench folder itself counts even with a dot name and no description.
    fs::create_directory(bench.Folder() / ".plug-work");
    EXPECT_TRUE(platform::TakeFolderChanges(watch));
    platform::StopFolderWatch(watch);
}

}  // namespace
}  // namespace lorvane
