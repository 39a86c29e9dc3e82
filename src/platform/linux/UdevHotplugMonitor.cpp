// SPDX-License-Identifier: Apache-2.0
// The udev hot-plug monitor (see UdevHotplugMonitor.h).
//
// Everything a notice needs is read from the event's own properties: on removal the device's
// sysfs folder is already gone, so its attributes cannot be read any more.
#include "platform/linux/UdevHotplugMonitor.h"

#include <poll.h>

#include <optional>
#include <string_view>

#include "platform/UsbIdentity.h"
#include "platform/linux/UdevLibrary.h"

namespace lorvane::platform {

namespace {

struct ActionCode {
    std::string_view action;
    std::uint32_t eventCode;
};

constexpr ActionCode kActionCodes[] = {
    {"add", kDeviceArrival},
    {"remove", kDeviceRemoveComplete},
};

std::optional<std::uint32_t> EventCodeFor(const char* action) {
    if (action == nullptr) {
        return std::nullopt;
    }
    for (const ActionCode& entry : kActionCodes) {
        if (entry.action == action) {
            return entry.eventCode;
        }
    }
    return std::nullopt;
}

std::string_view Property(udev_device* device, const char* name) {
    const char* value = Udev().udev_device_get_property_value(device, name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

// ID_VENDOR_ID and ID_MODEL_ID from udev's rules, else the kernel's PRODUCT.
std::optional<UsbIds> EventUsbIds(udev_device* device) {
    const auto vendor = ParseUsbIdText(Property(device, "ID_VENDOR_ID"));
    const auto model = ParseUsbIdText(Property(device, "ID_MODEL_ID"));
    if (vendor && model) {
        return UsbIds{*vendor, *model};
    }
    return ParseProductProperty(Property(device, "PRODUCT"));
}

// The serial number as udev recorded it, else the bus path, as the candidate source does.
std::string_view EventSerial(udev_device* device) {
    const std::string_view serial = Property(device, "ID_SERIAL_SHORT");
    if (!serial.empty()) {
        return serial;
    }
    const char* sysname = Udev().udev_device_get_sysname(device);
    return sysname != nullptr ? std::string_view(sysname) : std::string_view();
}

bool EventWaiting(int fd) {
    pollfd waiting{.fd = fd, .events = POLLIN, .revents = 0};
    return poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN) != 0;
}

}  // namespace

std::unique_ptr<UdevHotplugMonitor> UdevHotplugMonitor::Create() {
    UdevContext context(Udev().udev_new());
    if (!context) {
        return nullptr;
    }
    UdevMonitor monitor(Udev().udev_monitor_new_from_netlink(context.get(), "udev"));
    if (!monitor ||
        Udev().udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "usb", "usb_device") <
            0 ||
        Udev().udev_monitor_enable_receiving(monitor.get()) < 0) {
        return nullptr;
    }
    return std::unique_ptr<UdevHotplugMonitor>(
        new UdevHotplugMonitor(std::move(context), std::move(monitor)));
}

UdevHotplugMonitor::UdevHotplugMonitor(UdevContext context, UdevMonitor monitor)
    : context(std::move(context)), monitor(std::move(monitor)) {}

int UdevHotplugMonitor::FileDescriptor() const {
    return Udev().udev_monitor_get_fd(monitor.get());
}

std::vector<DeviceChangeNotice> UdevHotplugMonitor::TakeEvents() {
    std::vector<DeviceChangeNotice> notices;
    while (EventWaiting(FileDescriptor())) {
        UdevDevice device(Udev().udev_monitor_receive_device(monitor.get()));
        if (!device) {
            break;  // a message that was no device event; the descriptor stays readable for more
        }
        const auto eventCode = EventCodeFor(Udev().udev_device_get_action(device.get()));
        const auto ids = EventUsbIds(device.get());
        if (!eventCode || !ids) {
            continue;
        }
        notices.push_back(DeviceChangeNotice{
            .eventCode = *eventCode,
            .broadcast = DeviceBroadcast{.deviceType = kDeviceTypeInterface,
                                         .interfaceName = UsbDeviceInterfaceName(
                                             *ids, EventSerial(device.get()))},
        });
    }
    return notices;
}

}  // namespace lorvane::platform
