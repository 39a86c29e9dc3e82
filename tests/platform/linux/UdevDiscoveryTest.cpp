// SPDX-License-Identifier: Apache-2.0
// The discovery core over the Linux layer: EnumerateDevices with UdevCandidateSource and
// LinuxPortOpener on the testbed groups the dual-port chip into one device, lists the single-port
// chip, leaves out the other vendor's converter, and identifies a chip through its second port
// while another program holds the first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "PortHolderProcess.h"
#include "UmockdevTestbed.h"
#include "core/discovery/DeviceDiscovery.h"
#include "platform/linux/LinuxPortOpener.h"
#include "platform/linux/UdevCandidateSource.h"
#include "support/FakeServices.h"

namespace lorvane::platform {
namespace {

using testing::kUsbSerialPorts;
using testing::PortHolder;
using testing::UmockdevTestbed;

// Sends "?" on each port it is asked to identify (the testbed shows which port received it), and
// marks the chip as identified.
class PortNoting : public PortLibrary {
  public:
    int ZQPORT_GetChipProperty(PortHandle handle, ChipProperty& chip) override {
        EXPECT_EQ(write(handle, "?", 1), 1);
        chip.bytes[0] = 0x30;
        return 1;
    }
    int ZQPORT_EnterConfigMode(PortHandle) override { return 1; }
    int ZQPORT_ReadDevConfig(PortHandle, std::uint32_t&, std::uint8_t*) override { return 0; }
    int ZQPORT_WriteDevConfig(PortHandle, std::uint32_t, const std::uint8_t*) override { return 0; }
    int QX78_ReadDevConfig(PortHandle, ChipProperty&, std::uint32_t&, std::uint8_t*) override {
        return 0;
    }
    int QX78_WriteDevConfig(PortHandle, ChipProperty&, std::uint32_t,
                            const std::uint8_t*) override {
        return 0;
    }
    int ZQPORT_ExitConfigMode(PortHandle) override { return 1; }
};

TEST(UdevDiscoveryTest, GroupsTheMakersChipsAndIdentifiesThemThroughAFreePort) {
    UmockdevTestbed testbed;
    ASSERT_UMOCKDEV_ACTIVE();
    ASSERT_TRUE(testbed.AddFromFile(kUsbSerialPorts));
    UdevCandidateSource candidates;
    LinuxPortOpener ports;
    PortNoting library;
    lorvane::testing::RecordingDebugLog log;
    DeviceDiscovery discovery(candidates, ports, library, log);

    PortHolder holder("/dev/ttyUSB0", "flock");
    ASSERT_TRUE(holder.ready);
    ASSERT_EQ(discovery.EnumerateDevices(), 2u);

    const DeviceTable& devices = discovery.Devices();
    ASSERT_EQ(devices[0].portCount, 2);
    EXPECT_EQ(devices[0].ports[0].portName.View(), "ttyUSB0");
    EXPECT_EQ(devices[0].ports[0].friendlyName.View(), "USB Dual Serial (ttyUSB0)");
    EXPECT_EQ(devices[0].ports[1].portName.View(), "ttyUSB1");
    ASSERT_EQ(devices[1].portCount, 1);
    EXPECT_EQ(devices[1].ports[0].friendlyName.View(), "USB Serial (ttyACM0)");

    EXPECT_EQ(testbed.Received("/dev/ttyUSB0"), "");
    EXPECT_EQ(testbed.Received("/dev/ttyUSB1"), "?");
    EXPECT_EQ(testbed.Received("/dev/ttyACM0"), "?");
    EXPECT_EQ(devices[0].chip.ChipType(), 0x30);
    EXPECT_EQ(devices[1].chip.ChipType(), 0x30);
}

}  // namespace
}  // namespace lorvane::platform
