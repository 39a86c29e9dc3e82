// SPDX-License-Identifier: Apache-2.0
// Enumeration of the maker's serial ports into the device table, grouping the ports of one chip
// under one device, and identification of each device's chip through the port library.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/discovery/CandidateSource.h"
#include "core/discovery/DeviceRecord.h"
#include "core/discovery/DiscoveryServices.h"
#include "core/discovery/PortAccess.h"

namespace lorvane {

// What the last enumeration found but could not list: the port list holds 32 ports, the device
// table 16 devices of 16 ports each.
struct LeftOut {
    std::size_t devices = 0;  // further devices, with all their ports
    std::size_t ports = 0;    // further ports of a full device, and ports beyond the 32
    bool Any() const { return devices > 0 || ports > 0; }
};

// The status line's words for what was left out.
std::string LeftOutNote(const LeftOut& leftOut);

// Why the device's ports did not open, port by port: "ttyUSB5 被占用 (minicom, 进程 1234)" when
// the platform names the holder, else "ttyUSB5 无法打开"; ports joined by "，".
std::string UnopenedPortsText(const DeviceRecord& device, PortOpener& ports);

// Opens the device's first port that opens and lets the library fill its chip properties; false
// when no port opens (the chip area then keeps its content). The caller holds the device's lock.
bool IdentifyChip(PortOpener& ports, PortLibrary& library, DeviceRecord& device);

class DeviceDiscovery {
  public:
    DeviceDiscovery(CandidateSource& candidates, PortOpener& ports, PortLibrary& library,
                    DebugLog& log);

    // Rewrites the grouping part of the device table and returns the number of devices found
    // (0..16); records beyond it keep their content.
    std::size_t EnumerateDevices();
    // Every device, without the table's limits and without identifying the chips (`identified`
    // false): for the production station, which identifies each chip in its unit.
    std::vector<DeviceRecord> ListEveryDevice();
    // IdentifyChip under the device's lock; false, with the device marked busy, when another
    // program's command keeps the lock.
    bool ReadChipProperty(DeviceRecord& device);

    DeviceTable& Devices() { return devices_; }
    PortOpener& PortAccess() { return ports_; }
    const DeviceTable& Devices() const { return devices_; }
    const PortList& Ports() const { return portList_; }
    const LeftOut& LastLeftOut() const { return leftOut_; }

  private:
    // Examines candidate `index`; true when it qualifies, its port record then written to `record`.
    bool CollectCandidate(std::size_t index, DevNode node, PortRecord& record);

    CandidateSource& candidates_;
    PortOpener& ports_;
    PortLibrary& library_;
    DebugLog& log_;
    DeviceTable devices_{};
    PortList portList_{};
    LeftOut leftOut_{};
};

}  // namespace lorvane
