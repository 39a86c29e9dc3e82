// SPDX-License-Identifier: Apache-2.0
// The Windows spellings of a USB device's identity that the discovery core expects: device and
// interface instance IDs, and the USB device-interface name of a hot-plug event. Vendor and
// product IDs come from sysfs or uevent properties as lowercase hex texts ("5e2b"); here they are
// parsed and written back as four uppercase hex digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane::platform {

struct UsbIds {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// A hex text of one to four digits without prefix ("5e2b", "7D19"); empty for anything else.
std::optional<std::uint16_t> ParseUsbIdText(std::string_view text);

// The kernel's PRODUCT uevent property, "vendor/product/bcdDevice" in hex without leading zeros
// (for example "5e2b/7562/100").
std::optional<UsbIds> ParseProductProperty(std::string_view product);

// USB\VID_5E2B&PID_7562\<tail>, the tail being the serial number or the bus path.
std::string DeviceInstanceId(UsbIds ids, std::string_view tail);
// USB\VID_5E2B&PID_7562&MI_02\<tail>, for the interface that carries a port.
std::string InterfaceInstanceId(UsbIds ids, std::uint8_t interfaceNumber, std::string_view tail);
// \\?\USB#VID_5E2B&PID_7562#<serial>#{A5DCBF10-6530-11D2-901F-00C04FB951ED}
std::string UsbDeviceInterfaceName(UsbIds ids, std::string_view serial);

}  // namespace lorvane::platform
