// SPDX-License-Identifier: Apache-2.0
// USB instance IDs in the Windows spelling that discovery and the production station work with, the
// IDs as four uppercase hex digits, the tail being the serial number or the bus path: written, and
// read back where the station must tell one chip from another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

// USB\VID_5E2B&PID_7562\<tail>, the device's.
std::string UsbDeviceInstanceId(std::uint16_t vendorId, std::uint16_t productId,
                                std::string_view tail);
// USB\VID_5E2B&PID_7562&MI_02\<tail>, that of the device's interface that carries a port.
std::string UsbInterfaceInstanceId(std::uint16_t vendorId, std::uint16_t productId,
                                   std::uint8_t interfaceNumber, std::string_view tail);

// The tail of a device's ID USB\VID_xxxx&PID_xxxx\<tail>; none for an ID of another form or an
// empty tail.
std::optional<std::string_view> UsbDeviceIdTail(std::string_view id);
// The vendor and product ID of a device's or interface's ID, as VVVV:PPPP (5E2B:7562); none for an
// ID of another form.
std::optional<std::string> UsbVidPidText(std::string_view id);
// The ID without its interface number: USB\VID_xxxx&PID_xxxx&MI_xx\<tail> as
// USB\VID_xxxx&PID_xxxx\<tail>; any other ID as it is.
std::string WithoutInterfaceNumber(std::string_view id);
// A device interface's name \\?\USB#VID_xxxx&PID_xxxx#<serial>#{class}, as the hot-plug events
// give it, as the device's ID USB\VID_xxxx&PID_xxxx\<serial>; empty for a name of another form.
std::string UsbDeviceIdOfInterfaceName(std::string_view name);

}  // namespace lorvane
