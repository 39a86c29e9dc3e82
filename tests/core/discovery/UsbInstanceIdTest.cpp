// SPDX-License-Identifier: Apache-2.0
// USB instance IDs as written (uppercase hex of fixed width) and read back.
#include <gtest/gtest.h>

#include "core/discovery/UsbInstanceId.h"

namespace lorvane {
namespace {

// The numbers are padded with zeros to a fixed width: vendor 0x0001 gives VID_0001 and interface 2
// gives MI_02. Hex letters come out in upper case, so 0xabcd gives PID_ABCD, while the tail is
// copied unchanged.
TEST(UsbInstanceId, WritesFourHexDigitsAnIdAndTwoTheInterfaceUppercase) {
    const struct {
        std::uint16_t vendorId;
        std::uint16_t productId;
        std::uint8_t interfaceNumber;
        const char* tail;
        const char* device;
        const char* interface;
    } cases[] = {
        {0x5E2B, 0x7562, 2, "A1B2", "USB\\VID_5E2B&PID_7562\\A1B2",
         "USB\\VID_5E2B&PID_7562&MI_02\\A1B2"},
        {0x0001, 0xabcd, 0xfe, "1-2.3", "USB\\VID_0001&PID_ABCD\\1-2.3",
         "USB\\VID_0001&PID_ABCD&MI_FE\\1-2.3"},
        {0, 0xFFFF, 0, "", "USB\\VID_0000&PID_FFFF\\", "USB\\VID_0000&PID_FFFF&MI_00\\"},
    };
    for (const auto& c : cases) {
        const std::string device = UsbDeviceInstanceId(c.vendorId, c.productId, c.tail);
        EXPECT_EQ(device, c.device);
        const std::string interface =
            UsbInterfaceInstanceId(c.vendorId, c.productId, c.interfaceNumber, c.tail);
        EXPECT_EQ(interface, c.interface);
        // Dropping the "&MI_02" part must give exactly the ID of the parent device, so the two
        // writers have to agree on everything else.
        EXPECT_EQ(WithoutInterfaceNumber(interface), device);
        // The tail is read back just for the cases that have one.
        if (*c.tail != '\0') {
            EXPECT_EQ(UsbDeviceIdTail(device), c.tail);
        }
    }
}

}  // namespace
}  // namespace lorvane
