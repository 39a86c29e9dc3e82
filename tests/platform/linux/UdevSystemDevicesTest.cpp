// SPDX-License-Identifier: Apache-2.0
// ListUdevSystemDevices against a testbed with the serial chips of usb-serial-ports.umockdev, an
// on-board UART with one real port and one empty slot, a root hub, a two-interface mouse and a
// virtual console.
#include "platform/linux/UdevSystemDevices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UmockdevTestbed.h"

namespace lorvane::platform {
namespace {

using testing::kDualPortChip;
using testing::kUsbSerialPorts;
using testing::UmockdevTestbed;

const std::string kHubMouseConsole =
    std::string(LORVANE_TEST_DATA) + "/umockdev/hub-mouse-console.umockdev";

// One line per device and one per port, so that a difference shows where it is.
std::vector<std::string> Lines(const SystemDevices& system) {
    std::vector<std::string> lines;
    auto addPort = [&](const SystemPort& port) {
        lines.push_back("  " + port.name + " | " + port.friendlyName + " | " + port.driver);
    };
    for (const SystemUsbDevice& device : system.usbDevices) {
        std::string drivers;
        for (const std::string& driver : device.drivers)
            drivers += "[" + driver + "]";
        lines.push_back(device.instanceId + " | " + device.manufacturer + " | " + device.product +
                        " | " + drivers);
        for (const SystemPort& port : device.ports)
            addPort(port);
    }
    lines.push_back("other ports:");
    for (const SystemPort& port : system.otherPorts)
        addPort(port);
    return lines;
}

class UdevSystemDevicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_UMOCKDEV_ACTIVE();
        ASSERT_TRUE(testbed.AddFromFile(kUsbSerialPorts));
        ASSERT_TRUE(testbed.AddFromFile(kHubMouseConsole));
    }

    UmockdevTestbed testbed;
};

TEST_F(UdevSystemDevicesTest, ListsUsbDevicesWithTheirPortsAndTheRealOnBoardPorts) {
    // Left out: the root hub usb1, the 8250 slot ttyS1 where no UART answered, the virtual
    // console tty1. The mouse's two interfaces name their driver once.
    EXPECT_EQ(Lines(ListUdevSystemDevices()),
              (std::vector<std::string>{
                  "USB\\VID_5E2B&PID_7562\\QX0001 |  | USB Dual Serial | [qx75ser]",
                  "  ttyUSB0 | USB Dual Serial (ttyUSB0) | qx75ser",
                  "  ttyUSB1 | USB Dual Serial (ttyUSB1) | qx75ser",
                  "USB\\VID_7D19&PID_1A2B\\1-2 |  | USB Serial | [cdc_acm]",
                  "  ttyACM0 | USB Serial (ttyACM0) | cdc_acm",
                  "USB\\VID_1A86&PID_7523\\1-3 |  |  | ",
                  "  ttyUSB2 | USB Serial Port (ttyUSB2) | ",
                  "USB\\VID_3F2A&PID_C01E\\1-4 | Pellam | Optical Mouse | [usbhid]",
                  "other ports:",
                  "  ttyS0 | Serial Port (ttyS0) | serial8250",
              }));
}

TEST_F(UdevSystemDevicesTest, AnUnpluggedDeviceLeavesWithItsPorts) {
    testbed.Unplug(kDualPortChip);
    EXPECT_EQ(Lines(ListUdevSystemDevices()),
              (std::vector<std::string>{
                  "USB\\VID_7D19&PID_1A2B\\1-2 |  | USB Serial | [cdc_acm]",
                  "  ttyACM0 | USB Serial (ttyACM0) | cdc_acm",
                  "USB\\VID_1A86&PID_7523\\1-3 |  |  | ",
                  "  ttyUSB2 | USB Serial Port (ttyUSB2) | ",
                  "USB\\VID_3F2A&PID_C01E\\1-4 | Pellam | Optical Mouse | [usbhid]",
                  "other ports:",
                  "  ttyS0 | Serial Port (ttyS0) | serial8250",
              }));
}

}  // namespace
}  // namespace lorvane::platform
