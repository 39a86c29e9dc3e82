// SPDX-License-Identifier: Apache-2.0
// sysfs reads of USB devices and their ports (see UdevUsbAttributes.h).
#include "platform/linux/UdevUsbAttributes.h"

#include <string_view>

#include "platform/linux/UdevLibrary.h"

namespace lorvane::platform {

namespace {

// Used in the friendly name when the USB device has no product string (for example a chip whose
// product string was erased), so that such a chip stays listed and can be configured again.
constexpr std::string_view kFallbackProductName = "USB Serial Port";

// The device's serial number, or its bus path (1-1.4) when it has none.
std::string DeviceTail(udev_device* usbDevice) {
    const auto serial = SysAttribute(usbDevice, "serial");
    if (serial && !serial->empty()) {
        return *serial;
    }
    return Udev().udev_device_get_sysname(usbDevice);
}

}  // namespace

std::optional<std::string> SysAttribute(udev_device* device, const char* name) {
    const char* value = Udev().udev_device_get_sysattr_value(device, name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<UsbIds> ReadUsbIds(udev_device* usbDevice) {
    const auto vendor = SysAttribute(usbDevice, "idVendor");
    const auto product = SysAttribute(usbDevice, "idProduct");
    if (!vendor || !product) {
        return std::nullopt;
    }
    const auto vendorId = ParseUsbIdText(*vendor);
    const auto productId = ParseUsbIdText(*product);
    if (!vendorId || !productId) {
        return std::nullopt;
    }
    return UsbIds{*vendorId, *productId};
}

std::optional<std::string> UsbDeviceInstanceId(udev_device* usbDevice) {
    const auto ids = ReadUsbIds(usbDevice);
    if (!ids) {
        return std::nullopt;
    }
    return DeviceInstanceId(*ids, DeviceTail(usbDevice));
}

std::optional<std::string> BoundDriver(udev_device* device) {
    if (device == nullptr) {
        return std::nullopt;
    }
    const char* driver = Udev().udev_device_get_driver(device);
    if (driver == nullptr) {
        return std::nullopt;
    }
    return std::string(driver);
}

std::string UsbPortFriendlyName(udev_device* usbDevice, const char* portName) {
    const auto product = SysAttribute(usbDevice, "product");
    std::string name = product && !product->empty() ? *product : std::string(kFallbackProductName);
    name += " (";
    name += portName;
    name += ')';
    return name;
}

}  // namespace lorvane::platform
