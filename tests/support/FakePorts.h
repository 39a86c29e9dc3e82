// SPDX-License-Identifier: Apache-2.0
// A port opener and a port library for tests, sharing one call log. The opener refuses the ports
// named busy; the library keeps one simulated chip per device, reached through any of its ports,
// and behaves like a strict chip: it reads and writes only in configuration mode, refuses a record
// of the wrong size, and answers the QX78 pair only for chip type 0xE1 and the ZQPORT pair only
// for the others.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/discovery/PortAccess.h"
#include "core/record/ConfigRecord.h"

namespace lorvane::testing {

// A chip property area with the four fields the program uses.
ChipProperty MakeChipProperty(std::uint8_t chipType, const std::string& chipName,
                              const std::string& firmwareVersion, std::uint32_t configSupported);

// Calls in order, as "OpenPort ttyUSB0", "OpenPort ttyUSB0 busy", "ClosePort ttyUSB0",
// "ZQPORT_EnterConfigMode ttyUSB0", "ZQPORT_ReadDevConfig ttyUSB0 120", ...
using CallLog = std::vector<std::string>;

class FakePortOpener : public PortOpener {
  public:
    std::set<std::string> busyPorts;
    // Devices (by instance ID) that another program keeps locked; the others lock at once. The
    // call log does not show locking.
    std::set<std::string> busyDevices;
    // The program that holds a busy port, by port name; a busy port not listed has no known holder.
    std::map<std::string, PortHolder> holders;
    CallLog log;

    PortHandle OpenPort(std::string_view portName) override;
    void ClosePort(PortHandle handle) override;
    std::optional<PortHolder> HolderOf(std::string_view portName) override;
    std::unique_ptr<DeviceLock> LockDevice(const DeviceRecord& device) override;

    // The port name behind an open handle; empty when the handle is not open.
    std::string PortNameOf(PortHandle handle) const;
    std::size_t OpenHandleCount() const { return open_.size(); }

  private:
    std::map<PortHandle, std::string> open_;
    PortHandle nextHandle_ = 3;
};

struct FakeChip {
    ChipProperty property;
    // The configuration memory: 64 bytes for the compact chips (0x10, 0x20), 120 for the others.
    std::vector<std::uint8_t> memory;
    bool readFails = false;
    bool writeFails = false;
    // A write that succeeds but stores this byte of the record inverted, as a failing memory cell.
    std::optional<std::size_t> corruptsByte;
};

class FakePortLibrary : public PortLibrary {
  public:
    explicit FakePortLibrary(FakePortOpener& ports) : ports_(ports) {}

    // A chip reached through each of `portNames`, its memory zeroed. Returns it for set-up.
    FakeChip& AddChip(const std::vector<std::string>& portNames, const ChipProperty& property);
    // The chip behind a port name; nullptr when none.
    FakeChip* ChipOf(const std::string& portName);

    int ZQPORT_GetChipProperty(PortHandle handle, ChipProperty& chip) override;
    int ZQPORT_EnterConfigMode(PortHandle handle) override;
    int ZQPORT_ReadDevConfig(PortHandle handle, std::uint32_t& length,
                             std::uint8_t* record) override;
    int ZQPORT_WriteDevConfig(PortHandle handle, std::uint32_t length,
                              const std::uint8_t* record) override;
    int QX78_ReadDevConfig(PortHandle handle, ChipProperty& chip, std::uint32_t& length,
                           std::uint8_t* record) override;
    int QX78_WriteDevConfig(PortHandle handle, ChipProperty& chip, std::uint32_t length,
                            const std::uint8_t* record) override;
    int ZQPORT_ExitConfigMode(PortHandle handle) override;

  private:
    // The chip behind an open handle, with the call written to the log.
    FakeChip* Call(const char* function, PortHandle handle, const std::string& detail = "");
    int Read(FakeChip* chip, PortHandle handle, bool qx78, std::uint32_t length,
             std::uint8_t* record);
    int Write(FakeChip* chip, PortHandle handle, bool qx78, std::uint32_t length,
              const std::uint8_t* record);

    FakePortOpener& ports_;
    std::deque<FakeChip> chips_;  // a deque keeps AddChip's references valid
    std::map<std::string, std::size_t> chipOfPort_;
    std::set<PortHandle> inConfigMode_;
};

}  // namespace lorvane::testing
