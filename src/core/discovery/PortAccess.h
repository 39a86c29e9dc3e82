// SPDX-License-Identifier: Apache-2.0
// What discovery and configuration access need from the platform: opening a serial port
// exclusively, and the maker's port library with its seven functions. Both are declared here and
// implemented by the platform layers (Linux, simulated bench) and by the tests' fakes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/discovery/DeviceRecord.h"
#include "core/record/ChipProperty.h"

namespace lorvane {

using PortHandle = int;
inline constexpr PortHandle kInvalidPortHandle = -1;

// The program that holds a port open.
struct PortHolder {
    std::string program;
    int processId = 0;
};

// A lock on one device, all its ports, held while the object lives.
class DeviceLock {
  public:
    virtual ~DeviceLock() = default;
};

class PortOpener {
  public:
    virtual ~PortOpener() = default;
    // Opens the port (for example "ttyUSB0") for reading and writing, held exclusively.
    // kInvalidPortHandle when it cannot be opened, also when another program holds it.
    virtual PortHandle OpenPort(std::string_view portName) = 0;
    virtual void ClosePort(PortHandle handle) = 0;
    // The program holding a port that did not open; empty when none is found or the system does
    // not tell.
    virtual std::optional<PortHolder> HolderOf(std::string_view portName) = 0;
    // Locks the device (by its instance ID, on its ports) against every other program's commands,
    // whoever runs them, so that a command that reads a chip and then writes it sees no other
    // write in between. Waits a bounded time for another holder; null when the device stays
    // busy. The locks of one program nest: a command inside a command that holds the device takes
    // it again at once.
    virtual std::unique_ptr<DeviceLock> LockDevice(const DeviceRecord& device) = 0;
};

// The maker's port library. Read and write results: nonzero means success; the other three
// results are not looked at by the program. Every length is a byte count.
class PortLibrary {
  public:
    virtual ~PortLibrary() = default;
    virtual int ZQPORT_GetChipProperty(PortHandle handle, ChipProperty& chip) = 0;
    virtual int ZQPORT_EnterConfigMode(PortHandle handle) = 0;
    virtual int ZQPORT_ReadDevConfig(PortHandle handle, std::uint32_t& length,
                                     std::uint8_t* record) = 0;
    virtual int ZQPORT_WriteDevConfig(PortHandle handle, std::uint32_t length,
                                      const std::uint8_t* record) = 0;
    virtual int QX78_ReadDevConfig(PortHandle handle, ChipProperty& chip, std::uint32_t& length,
                                   std::uint8_t* record) = 0;
    virtual int QX78_WriteDevConfig(PortHandle handle, ChipProperty& chip, std::uint32_t length,
                                    const std::uint8_t* record) = 0;
    virtual int ZQPORT_ExitConfigMode(PortHandle handle) = 0;
};

}  // namespace lorvane
