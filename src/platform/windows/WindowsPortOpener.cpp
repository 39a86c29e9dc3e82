// SPDX-License-Identifier: Apache-2.0
// Serial ports through CreateFileW (see WindowsPortOpener.h).
#include "platform/windows/WindowsPortOpener.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ExclusiveFile.h"
#include "platform/windows/WideText.h"
#include "platform/windows/Win32Handle.h"

namespace lorvane::platform {

namespace {

// Turns plain port names into exclusive device handles and per-device locks. Both uses put a name
// through the same check and prefix. OpenPort answers a refused name with an invalid handle, while
// LockDevice leaves it out and goes on.
constexpr std::string_view kDevicePrefix = "\\\\.\\";
// The path buffer of the identification and the configuration access.
constexpr std::size_t kDevicePathCapacity = 127;

bool IsPlainPortName(std::string_view name) {
    return !name.empty() && name.find_first_of("\\/:") == std::string_view::npos;
}

}  // namespace

std::unique_ptr<DeviceLock> WindowsPortOpener::LockDevice(const DeviceRecord& device) {
    std::vector<std::filesystem::path> ports;
    // The second bound stops the loop at kPortsPerDevice even if the record's portCount is larger.
    for (std::size_t p = 0; p < device.portCount && p < kPortsPerDevice; ++p) {
        const std::string_view name = device.ports[p].portName.View();
        if (IsPlainPortName(name))
            ports.push_back(std::string(kDevicePrefix) + std::string(name));
    }
    // With no plain name among the ports, the list is empty and the instance id alone identifies
    // the device.
    return locks_.Lock(device.InstanceId(), ports);
}

PortHandle WindowsPortOpener::OpenPort(std::string_view portName) {
    // The prefix takes 4 of the 127 bytes, so a 123-byte name passes and a 124-byte one is
    // refused.
    if (!IsPlainPortName(portName) || kDevicePrefix.size() + portName.size() > kDevicePathCapacity)
        return kInvalidPortHandle;
    const std::string path = std::string(kDevicePrefix) + std::string(portName);
    const HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    return ToPortHandle(handle);
}

void WindowsPortOpener::ClosePort(PortHandle handle) {
    CloseExclusiveFile(handle);
}

std::optional<PortHolder> WindowsPortOpener::HolderOf(std::string_view) {
    return std::nullopt;
}

}  // namespace lorvane::platform
