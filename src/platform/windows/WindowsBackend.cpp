// SPDX-License-Identifier: Apache-2.0
// The system's devices on Windows (see WindowsBackend.h).
#include "platform/windows/WindowsBackend.h"

#include <string_view>

namespace lorvane::platform {

namespace {

// The backslash belongs to the prefix: without it, ids of other enumerators such as "USBSTOR\"
// would match too.
constexpr std::string_view kUsbEnumerator = "USB\\";

}  // namespace

SystemDevices WindowsBackend::ListSystemDevices() {
    SystemDevices system;
    // Without a set the result is empty, just as when no port is present.
    if (!setupApi_.GetClassDevs())
        return system;
    for (std::uint32_t index = 0;; ++index) {
        const std::optional<std::uint32_t> node = setupApi_.EnumDeviceInfo(index);
        if (!node)
            break;
        // A property that cannot be read becomes empty text; the port is listed all the same.
        const SystemPort port{
            setupApi_.GetPortName(index).value_or(""),
            setupApi_.GetDeviceRegistryProperty(index, DeviceProperty::FriendlyName).value_or(""),
            setupApi_.GetDeviceRegistryProperty(index, DeviceProperty::Service).value_or(""),
        };
        const std::optional<std::uint32_t> parent = setupApi_.GetParent(*node);
        // A missing parent and an unreadable parent id both end up empty here, which puts the port
        // among the others.
        const std::optional<std::string> parentId =
            parent ? setupApi_.GetDeviceId(*parent) : std::nullopt;
        if (!parentId || !parentId->starts_with(kUsbEnumerator)) {
            system.otherPorts.push_back(port);
            continue;
        }
        // Ports are grouped by their parent's instance id: two ports under one parent give one
        // device with two ports. The pointer is looked up anew for each port, so adding devices
        // later cannot leave it stale.
        SystemUsbDevice* device = nullptr;
        for (SystemUsbDevice& listed : system.usbDevices) {
            if (listed.instanceId == *parentId)
                device = &listed;
        }
        if (device == nullptr)
            device =
                &system.usbDevices.emplace_back(SystemUsbDevice{*parentId, {}, {}, {}, {}, {}});
        if (!port.driver.empty())
            device->AddDriver(port.driver);
        device->ports.push_back(port);
    }
    setupApi_.DestroyDeviceInfoList();
    return system;
}

}  // namespace lorvane::platform
