// SPDX-License-Identifier: Apache-2.0
// A USB device-interface arrival or removal as the hot-plug monitors deliver it to the device tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lorvane {

inline constexpr std::uint32_t kDeviceArrival = 0x8000;
inline constexpr std::uint32_t kDeviceRemoveComplete = 0x8004;
// A device was added to or removed from the system somewhere; the event carries no data.
inline constexpr std::uint32_t kDeviceNodesChanged = 0x0007;
inline constexpr std::uint32_t kDeviceTypeInterface = 5;
// An arriving device's ports may not be in place yet when the notice comes: the tree and the
// production station wait this long before they enumerate.
inline constexpr int kArrivalSettleMilliseconds = 100;
// The USB-device interface class whose arrivals and removals the monitors report.
inline constexpr std::string_view kUsbDeviceInterfaceClass =
    "{A5DCBF10-6530-11D2-901F-00C04FB951ED}";

// The event's data: the device type and, for a device interface, its name, in the form
// \\?\USB#VID_xxxx&PID_xxxx#<serial>#{A5DCBF10-6530-11D2-901F-00C04FB951ED}.
struct DeviceBroadcast {
    std::uint32_t deviceType = kDeviceTypeInterface;
    std::string interfaceName;
};

struct DeviceChangeNotice {
    std::uint32_t eventCode = 0;
    DeviceBroadcast broadcast;
};

}  // namespace lorvane
