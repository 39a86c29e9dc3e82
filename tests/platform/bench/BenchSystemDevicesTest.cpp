// SPDX-License-Identifier: Apache-2.0
// The bench backend's system device list: the template's devices with their ports in description
// order, and a device without a bound driver whose port has no friendly name.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TemporaryBench.h"
#include "platform/Backend.h"
#include "platform/bench/BenchDevice.h"

namespace lorvane {
namespace {

using testing::TemporaryBench;

// Lists the devices of a temporary bench through the backend and compares them with descriptions
// written by the tests and with the template's own. Both tests add one folder whose name starts
// with "12-" to the eleven template devices, so the list has twelve entries with the added one
// last. The first test follows ports, names and drivers into the list; the second shows that a
// rejected description drops out of the bench's devices but stays in the system list with a
// reason.
TEST(BenchSystemDevices, ListsEveryDeviceWithItsPortsAndDriver) {
    TemporaryBench bench;
    ASSERT_TRUE(bench.Prepared());
    const std::filesystem::path bare = bench.Device("12-bare");
    std::filesystem::create_directory(bare);
    // The stream is a temporary: it is flushed and closed at the end of the statement, before the
    // backend reads the file.
    std::ofstream(bare / "device.ini", std::ios::binary)
        << "[Device]\nVendorId=1A86\nProductId=7523\nSerial=B0001\n[Port0]\nName=ttyUSB30\n";

    std::string failure;
    const std::unique_ptr<platform::Backend> backend = platform::CreateBackend(
        {platform::BackendKind::SimulatedBench, bench.Folder(), {}, {}}, failure);
    ASSERT_NE(backend, nullptr) << failure;
    const platform::SystemDevices system = backend->ListSystemDevices();
    ASSERT_EQ(system.usbDevices.size(), 12u);
    EXPECT_TRUE(system.otherPorts.empty());

    const platform::SystemUsbDevice& octal = system.usbDevices[8];
    EXPECT_EQ(octal.instanceId, "USB\\VID_5E2B&PID_6B29\\6C6B300231");
    EXPECT_EQ(octal.manufacturer, "");
    EXPECT_EQ(octal.product, "QX78");
    // Eight ports name the same driver, but the device lists it once.
    EXPECT_EQ(octal.drivers, (std::vector<std::string>{"QXVBUS"}));
    ASSERT_EQ(octal.ports.size(), 8u);
    for (std::size_t i = 0; i < octal.ports.size(); ++i) {
        // The ports follow on from ttyUSB13: index 0 is ttyUSB13 and index 7 is ttyUSB20.
        const std::string name = "ttyUSB" + std::to_string(13 + i);
        EXPECT_EQ(octal.ports[i].name, name);
        EXPECT_EQ(octal.ports[i].friendlyName, "USB2.0 Oct Serial (" + name + ")");
        EXPECT_EQ(octal.ports[i].driver, "QXVBUS");
    }

    // No service: no driver for the device or its port, and no empty driver name either.
    const platform::SystemUsbDevice& listedBare = system.usbDevices[11];
    EXPECT_EQ(listedBare.instanceId, "USB\\VID_1A86&PID_7523\\B0001");
    EXPECT_TRUE(listedBare.drivers.empty());
    ASSERT_EQ(listedBare.ports.size(), 1u);
    EXPECT_EQ(listedBare.ports[0].name, "ttyUSB30");
    EXPECT_EQ(listedBare.ports[0].friendlyName, "");
    EXPECT_EQ(listedBare.ports[0].driver, "");
}

TEST(BenchSystemDevices, ADescriptionWithAWriteDelayAboveAMinuteIsInvalidAndListedWithTheReason) {
    // WriteDelay=4000000 used to hold the device's lock for over an hour.
    struct DelayCase {
        const char* delay;
        bool valid;
    };
    // 60000 is the last value accepted and 60001 the first refused, so the pair pins the limit as
    // inclusive.
    for (const DelayCase c :
         {DelayCase{"60000", true}, DelayCase{"60001", false}, DelayCase{"4000000", false}}) {
        SCOPED_TRACE(c.delay);
        // A new bench for each round, so the folder added in one round is not counted in the next.
        TemporaryBench bench;
        ASSERT_TRUE(bench.Prepared());
        const std::filesystem::path slow = bench.Device("12-slow");
        std::filesystem::create_directory(slow);
        std::ofstream(slow / "device.ini", std::ios::binary)
            << "[Device]\nVendorId=5E2B\nProductId=6B26\nSerial=S0001\nChipType=60\n"
            << "ChipName=QX62\nConfigSupported=1\nWriteDelay=" << c.delay
            << "\n[Port0]\nName=ttyUSB30\n";

        const std::optional<platform::BenchDevice> read = platform::ReadBenchDevice(slow);
        // An invalid description reads as no device at all, not as one with its delay cut down to
        // the limit.
        ASSERT_EQ(read.has_value(), c.valid);
        if (read) {
            EXPECT_EQ(read->writeDelayMilliseconds, 60000u);
        }
        const auto devices = platform::ListBenchDevices(bench.Folder());
        // The eleven template devices remain when the added one is refused; one bad description
        // does not spoil the listing of the others.
        EXPECT_EQ(devices.size(), c.valid ? 12u : 11u);

        std::string failure;
        const std::unique_ptr<platform::Backend> backend = platform::CreateBackend(
            {platform::BackendKind::SimulatedBench, bench.Folder(), {}, {}}, failure);
        ASSERT_NE(backend, nullptr) << failure;
        const platform::SystemDevices system = backend->ListSystemDevices();
        // Twelve in each case, unlike the count above: the system list keeps the refused device so
        // that its reason can be shown.
        ASSERT_EQ(system.usbDevices.size(), 12u);
        const platform::SystemUsbDevice& listed = system.usbDevices.back();
        EXPECT_EQ(listed.instanceId, "USB\\VID_5E2B&PID_6B26\\S0001");
        // Compared as exact text, so a change to the message's wording or punctuation has to be
        // made here too.
        EXPECT_EQ(listed.problem, c.valid ? "" : "描述无效:WriteDelay超过60000毫秒");
        // The port is still listed when the description is refused.
        EXPECT_EQ(listed.ports.size(), 1u);
    }
}

}  // namespace
}  // namespace lorvane
