// SPDX-License-Identifier: Apache-2.0
// The system's present serial ports as enumeration candidates. Each query can fail (an empty
// optional or false), which skips that candidate; the enumeration asks in its own order and stops
// asking once it has kept 32 ports, so later candidates are never examined.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/discovery/DeviceRecord.h"

namespace lorvane {

// Where a USB device sits and what it calls itself, which tells two chips of the same IDs apart.
struct UsbLocation {
    std::string serial;  // its USB serial number; empty when it has none
    std::string path;    // its place on the bus: the port chain (1-1.4), or the system's stand-in
};

class CandidateSource {
  public:
    virtual ~CandidateSource() = default;

    // Takes a snapshot of the present serial ports; false when none can be obtained.
    virtual bool OpenSet() = 0;
    // Releases the snapshot.
    virtual void CloseSet() = 0;

    // The device node of candidate `index`; empty when there is no candidate at that index.
    virtual std::optional<DevNode> CandidateNode(std::size_t index) = 0;
    // A node's parent node (for a port: its USB device).
    virtual std::optional<DevNode> ParentNode(DevNode node) = 0;
    // A node's device-instance ID, in the Windows form USB\VID_xxxx&PID_xxxx...\...
    virtual std::optional<std::string> InstanceId(DevNode node) = 0;
    // The candidate's service (driver) name.
    virtual std::optional<std::string> ServiceName(std::size_t index) = 0;
    // Whether the candidate's hardware-ID property can be read.
    virtual bool HasHardwareId(std::size_t index) = 0;
    // The name the system shows for the port, in UTF-8 (the product string of the USB device and
    // the port, for example "USB Dual Serial (ttyUSB0)").
    virtual std::optional<std::string> FriendlyName(std::size_t index) = 0;
    // The port's name as the port opener takes it (for example ttyUSB0).
    virtual std::optional<std::string> PortName(std::size_t index) = 0;
    // The serial number and bus path of a USB device node (a port's parent); none where the
    // system does not tell them.
    virtual std::optional<UsbLocation> UsbDeviceLocation(DevNode /*node*/) { return std::nullopt; }
};

}  // namespace lorvane
