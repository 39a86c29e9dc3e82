// USB instance IDs in the Windows spelling that discovery and the production station work with, the
// IDs as four uppercase hex digits, the tail being the serial number or the bus path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lorvane {

// USB\VID_5E2B&PID_7562\<tail>, the device's.
std::string UsbDeviceInstanceId(std::uint16_t vendorId, std::uint16_t productId,
                                std::string_view tail);
// USB\VID_5E2B&PID_7562&MI_02\<tail>, that of the device's interface that carries a port.
std::string UsbInterfaceInstanceId(std::uint16_t vendorId, std::uint16_t productId,
                                   std::uint8_t interfaceNumber, std::string_view tail);

}  // namespace lorvane
