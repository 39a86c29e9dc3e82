// SPDX-License-Identifier: Apache-2.0
// What the Linux layer reads from sysfs about a USB device, its interfaces and its serial ports,
// in the forms the discovery core and the Devices window show: Windows-form instance IDs, bound
// drivers and friendly names. The candidate source and the system device list both read these.
#pragma once

#include <libudev.h>

#include <optional>
#include <string>

#include "platform/UsbIdentity.h"

namespace lorvane::platform {

std::optional<std::string> SysAttribute(udev_device* device, const char* name);

// idVendor and idProduct of a usb_device.
std::optional<UsbIds> ReadUsbIds(udev_device* usbDevice);

// USB\VID_…&PID_…\<serial>, or the bus path (1-1.4) in place of a missing serial number.
std::optional<std::string> UsbDeviceInstanceId(udev_device* usbDevice);

// The kernel driver bound to `device`; empty for none or a null device.
std::optional<std::string> BoundDriver(udev_device* device);

// "USB Dual Serial (ttyUSB0)": the USB device's product string and the port.
std::string UsbPortFriendlyName(udev_device* usbDevice, const char* portName);

}  // namespace lorvane::platform
