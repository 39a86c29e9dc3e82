// SPDX-License-Identifier: Apache-2.0
// One simulated USB device of a bench as its description says, and the system's names for it: the
// instance IDs of the device and its interfaces and the device-interface name of its hot-plug
// events, in the same forms as the Linux layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileStamp.h"

namespace lorvane::platform {

struct BenchPort {
    std::string name;          // the port file's name, also the port name (ttyUSB3)
    std::string friendlyName;  // empty: the port has none
};

struct BenchDevice {
    std::filesystem::path folder;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string serial;
    std::string service;  // empty: no driver bound
    std::uint8_t chipType = 0;
    std::string chipName;
    std::string firmwareVersion;
    std::uint32_t configSupported = 0;
    bool readFault = false;
    bool writeFault = false;
    // A write succeeds but stores the record's last byte inverted.
    bool corruptFault = false;
    // How long every configuration write takes, as a slow chip's would.
    std::uint32_t writeDelayMilliseconds = 0;
    std::vector<BenchPort> ports;
    // Why the description is invalid (a value out of its range, in the program's language); empty
    // for a valid one. Only ListInvalidBenchDevices hands out invalid devices.
    std::string invalidReason;

    std::string Name() const { return folder.filename().string(); }
    std::filesystem::path MemoryFile() const;
    // The port with that name; null when the device has no such port.
    const BenchPort* FindPort(std::string_view portName) const;
};

// A name that may stand for a device folder or a port file inside the bench: not empty, no path
// separator, not "." or "..", not a work folder, not the driver folder.
bool IsBenchEntryName(std::string_view name);

// Reads the description in `folder`; empty when it is missing, its vendor or product ID is no
// hex text of one to four digits, or it is invalid (a WriteDelay above kWriteDelayLimit).
std::optional<BenchDevice> ReadBenchDevice(const std::filesystem::path& folder);
// The same, the description's file name (`folder` / kDescriptionFile) built by the caller, and
// `stamp` set to the stamp the description had just before it was read (from the read's own look
// at the name; empty when there was none to look at).
std::optional<BenchDevice> ReadBenchDevice(const std::filesystem::path& folder,
                                           const std::filesystem::path& descriptionFile,
                                           std::optional<FileStamp>& stamp);

// The bench's folders that may hold a device, in directory order: every folder except the driver
// folder and work folders, whether or not its description can be read yet.
std::vector<std::filesystem::path> BenchDeviceFolders(const std::filesystem::path& bench);

// The bench's devices ordered by folder name. Folders that are not devices (the driver folder, work
// folders, folders without a readable description) are left out.
std::vector<BenchDevice> ListBenchDevices(const std::filesystem::path& bench);

// The devices whose descriptions name a vendor and product ID but are invalid, each with its
// `invalidReason`, ordered by folder name: no program sees them as devices, the Devices window
// lists them with the reason.
std::vector<BenchDevice> ListInvalidBenchDevices(const std::filesystem::path& bench);

// USB\VID_xxxx&PID_xxxx\<serial>
std::string DeviceInstanceId(const BenchDevice& device);
// USB\VID_xxxx&PID_xxxx&MI_xx\<serial>, the interface that carries port `portIndex`.
std::string InterfaceInstanceId(const BenchDevice& device, std::size_t portIndex);
// \\?\USB#VID_xxxx&PID_xxxx#<serial>#{A5DCBF10-6530-11D2-901F-00C04FB951ED}
std::string DeviceInterfaceName(const BenchDevice& device);

}  // namespace lorvane::platform
