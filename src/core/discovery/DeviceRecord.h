// SPDX-License-Identifier: Apache-2.0
// The program-wide device tables: one record per serial port found, one record per chip with up to
// 16 ports, its chip properties and one configuration record of each layout. All sizes are fixed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/record/ChipProperty.h"
#include "core/record/ConfigRecord.h"

namespace lorvane {

using DevNode = std::uint32_t;

inline constexpr std::size_t kPortNameCapacity = 63;
inline constexpr std::size_t kFriendlyNameCapacity = 127;
// The longest device-instance ID the system hands out.
inline constexpr std::size_t kInstanceIdCapacity = 200;
// A USB serial number has at most 126 UTF-16 code units; a port chain at most 7 hub levels.
inline constexpr std::size_t kUsbSerialCapacity = 127;
inline constexpr std::size_t kUsbPathCapacity = 63;
inline constexpr std::size_t kPortsPerDevice = 16;
inline constexpr std::size_t kDeviceTableSize = 16;
inline constexpr std::size_t kPortListSize = 32;
// Marks a PortList record that the grouping has already placed in a device.
inline constexpr DevNode kPlacedMark = 0xFFFF;

// A zero-terminated text of at most Capacity bytes. A longer source is cut at the capacity.
template <std::size_t Capacity>
class BoundedText {
  public:
    void Assign(std::string_view text) {
        const std::size_t length = text.size() < Capacity ? text.size() : Capacity;
        chars_.fill('\0');
        text.copy(chars_.data(), length);
    }
    std::string_view View() const { return std::string_view(chars_.data()); }
    bool operator==(const BoundedText&) const = default;

  private:
    std::array<char, Capacity + 1> chars_{};
};

struct PortRecord {
    BoundedText<kPortNameCapacity> portName;
    DevNode devInst = 0;
    DevNode parentDevInst = 0;
    // UTF-8, cut to the capacity between characters; shown as it stands.
    BoundedText<kFriendlyNameCapacity> friendlyName;
    // The instance ID of the device the port is grouped under: its USB parent's, or the port's own
    // when it was admitted without a parent of the maker. It tells one chip from another across
    // enumerations, which the node numbers do not.
    BoundedText<kInstanceIdCapacity> deviceInstanceId;
    // The serial number and bus path of the USB device that carries the port (empty when the
    // system does not tell): ports of one chip share them, also when they are listed apart.
    BoundedText<kUsbSerialCapacity> usbSerial;
    BoundedText<kUsbPathCapacity> usbPath;
};

struct DeviceRecord {
    std::uint8_t portCount = 0;
    DevNode groupDevInst = 0;
    std::array<PortRecord, kPortsPerDevice> ports{};
    // False when no port of the device opened for identification: `chip` then tells nothing.
    bool identified = false;
    // True when another program's command kept the device locked through the identification's
    // wait: its ports were not tried, and a command identifies it under its own lock.
    bool busy = false;
    ChipProperty chip;
    ConfigRecord fullConfig;
    CompactConfigRecord compactConfig;

    // The instance ID of the device the ports are grouped under (every port holds the same).
    std::string_view InstanceId() const { return ports[0].deviceInstanceId.View(); }
    // Whether one of the device's ports has this name.
    bool OwnsPort(std::string_view portName) const {
        for (std::size_t p = 0; p < portCount && p < kPortsPerDevice; ++p) {
            if (ports[p].portName.View() == portName)
                return true;
        }
        return false;
    }
};

using DeviceTable = std::array<DeviceRecord, kDeviceTableSize>;
using PortList = std::array<PortRecord, kPortListSize>;

}  // namespace lorvane
