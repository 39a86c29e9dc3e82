// SPDX-License-Identifier: Apache-2.0
// The wait for an arrived device's ports (see ArrivalWait.h).
#include "core/discovery/ArrivalWait.h"

#include <algorithm>
#include <optional>

#include "core/discovery/UsbInstanceId.h"

namespace lorvane {

namespace {

// Remembers USB devices that were announced but are not listed yet, and checks fresh listings for
// them. Arrived adds a device ID and refills one look counter shared by the whole list, Removed
// drops the ID, and Look strikes out what has turned up and spends one look. A device matches by
// its instance ID, or else by serial number together with vendor and product ID.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&lower](char x, char y) { return lower(x) == lower(y); });
}

bool IsThatUsbDevice(const DeviceRecord& device, std::string_view deviceId) {
    if (device.portCount == 0)
        return false;
    if (SameIgnoringAsciiCase(WithoutInterfaceNumber(device.InstanceId()), deviceId))
        return true;
    // A composite device's interfaces may carry a tail of their own: the ports' USB serial number
    // still names the device.
    const std::optional<std::string_view> tail = UsbDeviceIdTail(deviceId);
    // Only the first port's serial number is consulted. An empty one matches nothing, and equal
    // serials still need equal vendor and product IDs, since different products may use the same
    // number.
    const std::string_view serial = device.ports[0].usbSerial.View();
    if (!tail || serial.empty() || !SameIgnoringAsciiCase(serial, *tail))
        return false;
    const std::optional<std::string> ids = UsbVidPidText(device.InstanceId());
    const std::optional<std::string> wanted = UsbVidPidText(deviceId);
    return ids && wanted && SameIgnoringAsciiCase(*ids, *wanted);
}

}  // namespace

bool ListsUsbDevice(std::span<const DeviceRecord> listed, std::string_view deviceId) {
    return std::any_of(listed.begin(), listed.end(), [deviceId](const DeviceRecord& device) {
        return IsThatUsbDevice(device, deviceId);
    });
}

void ArrivalWait::Arrived(std::string_view interfaceName, std::span<const DeviceRecord> listed) {
    const std::string deviceId = UsbDeviceIdOfInterfaceName(interfaceName);
    if (deviceId.empty() || ListsUsbDevice(listed, deviceId))
        return;
    if (std::none_of(awaited_.begin(), awaited_.end(), [&deviceId](const std::string& id) {
            return SameIgnoringAsciiCase(id, deviceId);
        }))
        awaited_.push_back(deviceId);
    // Also reached for a device already awaited, so a repeated arrival adds no second entry but
    // restarts the count.
    looksLeft_ = kArrivalLooks;
}

void ArrivalWait::Removed(std::string_view interfaceName) {
    const std::string deviceId = UsbDeviceIdOfInterfaceName(interfaceName);
    std::erase_if(awaited_, [&deviceId](const std::string& id) {
        return SameIgnoringAsciiCase(id, deviceId);
    });
}

bool ArrivalWait::Look(std::span<const DeviceRecord> listed) {
    if (awaited_.empty())
        return false;
    const std::size_t before = awaited_.size();
    std::erase_if(awaited_, [listed](const std::string& id) { return ListsUsbDevice(listed, id); });
    const bool came = awaited_.size() < before;
    // With one look left, the count drops to 0 and the list is emptied; came was worked out before
    // that, so a device found on the last look is still reported.
    if (--looksLeft_ <= 0)
        awaited_.clear();
    return came;
}

}  // namespace lorvane
