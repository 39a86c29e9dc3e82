// SPDX-License-Identifier: Apache-2.0
// The system device list from libudev (see UdevSystemDevices.h).
//
// sysfs shapes it reads, for example:
//   /devices/.../usb1                               a root hub (bDeviceClass 09), left out
//   /devices/.../usb1/1-4                           usb_device: idVendor, idProduct, product
//   /devices/.../usb1/1-4/1-4:1.0                   usb_interface with its bound driver (usbhid)
//   /devices/.../usb1/1-1/1-1:1.2/ttyUSB1/tty/ttyUSB1   a port of the USB device 1-1
//   /devices/platform/serial8250/tty/ttyS0          a port of an on-board UART
//   /devices/virtual/tty/tty1                       a virtual console: no parent device, left out
#include "platform/linux/UdevSystemDevices.h"

#include <string_view>

#include "platform/linux/UdevEnumeration.h"
#include "platform/linux/UdevHandles.h"
#include "platform/linux/UdevUsbAttributes.h"

namespace lorvane::platform {

namespace {

// bDeviceClass of a hub. Hubs, above all the root hubs that stand for the host controllers, are
// the bus's own wiring and carry no serial port; leaving them out keeps the list to the devices
// that were plugged in.
constexpr std::string_view kHubClass = "09";

// serial_core's `type` of a port slot where no UART answered (PORT_UNKNOWN): the 8250 driver
// registers such slots, ttyS1 to ttyS31, whether or not there is hardware behind them.
constexpr std::string_view kNoUartType = "0";

// The friendly name of a serial port that no USB device carries: "Serial Port (ttyS0)".
constexpr std::string_view kSerialPortName = "Serial Port";

bool HasDevtype(udev_device* device, std::string_view devtype) {
    const char* type = Udev().udev_device_get_devtype(device);
    return type != nullptr && type == devtype;
}

std::string TextOrEmpty(const std::optional<std::string>& text) {
    return text.value_or(std::string());
}

// The listed USB devices with their sysfs paths, which tie interfaces and ports to them.
class UsbDeviceList {
  public:
    void Add(udev_device* usbDevice) {
        syspaths_.emplace_back(Udev().udev_device_get_syspath(usbDevice));
        devices_.push_back(SystemUsbDevice{
            .instanceId = TextOrEmpty(UsbDeviceInstanceId(usbDevice)),
            .manufacturer = TextOrEmpty(SysAttribute(usbDevice, "manufacturer")),
            .product = TextOrEmpty(SysAttribute(usbDevice, "product")),
            .drivers = {},
            .ports = {},
            .problem = {},
        });
    }

    // The listed device at `usbDevice`'s path; null for a device left out.
    SystemUsbDevice* Find(udev_device* usbDevice) {
        const std::string_view syspath = Udev().udev_device_get_syspath(usbDevice);
        for (std::size_t i = 0; i < syspaths_.size(); ++i) {
            if (syspaths_[i] == syspath) {
                return &devices_[i];
            }
        }
        return nullptr;
    }

    std::vector<SystemUsbDevice> Take() { return std::move(devices_); }

  private:
    std::vector<std::string> syspaths_;
    std::vector<SystemUsbDevice> devices_;
};

}  // namespace

SystemDevices ListUdevSystemDevices() {
    UdevContext context(Udev().udev_new());
    if (!context) {
        return {};
    }

    // A subsystem that udev cannot list adds nothing, so that the window shows what it could read.
    UsbDeviceList usbDevices;
    ForEachDevice(context.get(), "usb", [&](udev_device* device) {
        if (HasDevtype(device, "usb_device") && SysAttribute(device, "bDeviceClass") != kHubClass) {
            usbDevices.Add(device);
        }
    });
    // A second pass, so that each interface finds its device whatever order udev lists them in.
    ForEachDevice(context.get(), "usb", [&](udev_device* device) {
        if (!HasDevtype(device, "usb_interface")) {
            return;
        }
        // Parents are owned by the child device and are not unreferenced.
        udev_device* usbDevice =
            Udev().udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
        SystemUsbDevice* listed = usbDevice ? usbDevices.Find(usbDevice) : nullptr;
        const auto driver = BoundDriver(device);
        if (listed != nullptr && driver) {
            listed->AddDriver(*driver);
        }
    });

    SystemDevices system;
    ForEachDevice(context.get(), "tty", [&](udev_device* port) {
        const char* name = Udev().udev_device_get_sysname(port);
        udev_device* usbDevice =
            Udev().udev_device_get_parent_with_subsystem_devtype(port, "usb", "usb_device");
        if (usbDevice != nullptr) {
            // Only a hub, which is left out, could be missing here, and hubs carry no ports.
            if (SystemUsbDevice* listed = usbDevices.Find(usbDevice)) {
                udev_device* usbInterface = Udev().udev_device_get_parent_with_subsystem_devtype(
                    port, "usb", "usb_interface");
                listed->ports.push_back(SystemPort{
                    .name = name,
                    .friendlyName = UsbPortFriendlyName(usbDevice, name),
                    .driver = TextOrEmpty(BoundDriver(usbInterface)),
                });
            }
            return;
        }
        // Virtual consoles, ptys, /dev/tty and /dev/console have no parent device.
        udev_device* parent = Udev().udev_device_get_parent(port);
        if (parent == nullptr || SysAttribute(port, "type") == kNoUartType) {
            return;
        }
        system.otherPorts.push_back(SystemPort{
            .name = name,
            .friendlyName = std::string(kSerialPortName) + " (" + name + ")",
            .driver = TextOrEmpty(BoundDriver(parent)),
        });
    });
    system.usbDevices = usbDevices.Take();
    return system;
}

}  // namespace lorvane::platform
