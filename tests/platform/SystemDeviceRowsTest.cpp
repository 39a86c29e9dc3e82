// SPDX-License-Identifier: Apache-2.0
// The Devices window's rows: a device without a product string, one the system does not use, the
// drivers of its interfaces, its ports under it, and the serial ports no USB device carries.
#include <gtest/gtest.h>

#include "platform/SystemDeviceRows.h"

namespace lorvane::platform {
namespace {

using Texts = std::array<std::string, kSystemDeviceColumns>;

struct ExpectedRow {
    bool port;
    Texts texts;
};

void ExpectRows(const SystemDevices& system, const std::vector<ExpectedRow>& expected) {
    const std::vector<SystemDeviceRow> rows = SystemDeviceRows(system);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].port, expected[i].port) << "row " << i;
        EXPECT_EQ(rows[i].texts, expected[i].texts) << "row " << i;
    }
}

class SystemDeviceRowsTest : public ::testing::Test {
  protected:
    void SetUp() override { SelectLanguage(Language::English); }
    void TearDown() override { SelectLanguage(Language::Chinese); }
};

TEST_F(SystemDeviceRowsTest, DevicesThenTheirPortsThenTheOtherPorts) {
    SystemDevices system;
    system.usbDevices.push_back(
        {"USB\\VID_5E2B&PID_7562\\QX0001",
         "ZOQ",
         "USB Dual Serial",
         {"qx75ser", "cdc_acm"},
         {{"ttyUSB0", "USB Dual Serial (ttyUSB0)", "qx75ser"}, {"ttyACM0", "", "cdc_acm"}},
         {}});
    // No product string, no driver, and a reason the system does not use it.
    system.usbDevices.push_back(
        {"USB\\VID_1234&PID_0001\\7", "", "", {}, {}, "Invalid description: no ports"});
    system.otherPorts.push_back({"ttyS0", "", ""});
    ExpectRows(
        system,
        {
            {false,
             {"USB Dual Serial", "ZOQ", "USB\\VID_5E2B&PID_7562\\QX0001", "", "qx75ser, cdc_acm"}},
            {true, {"USB Dual Serial (ttyUSB0)", "", "", "ttyUSB0", "qx75ser"}},
            {true, {"", "", "", "ttyACM0", "cdc_acm"}},
            {false,
             {"(unknown USB device) — Invalid description: no ports", "",
              "USB\\VID_1234&PID_0001\\7", "", ""}},
            {false, {"Other serial ports", "", "", "", ""}},
            {true, {"", "", "", "ttyS0", ""}},
        });
}

TEST_F(SystemDeviceRowsTest, NoGroupWithoutOtherPortsAndNoRowsForNothing) {
    ExpectRows({}, {});
    SystemDevices system;
    system.usbDevices.push_back({"USB\\VID_5E2B&PID_7562\\1", "", "QX62", {}, {}, {}});
    ExpectRows(system, {{false, {"QX62", "", "USB\\VID_5E2B&PID_7562\\1", "", ""}}});
}

}  // namespace
}  // namespace lorvane::platform
