// SPDX-License-Identifier: Apache-2.0
// What the Devices window lists: the system's USB devices, each with the serial ports it carries,
// and the serial ports that no USB device carries (an on-board UART, say). Plain data, read once
// per listing by the backend's ListSystemDevices.
#pragma once

#include <string>
#include <vector>

namespace lorvane::platform {

struct SystemPort {
    std::string name;          // the tty name, ttyUSB0
    std::string friendlyName;  // USB Dual Serial (ttyUSB0); empty: the port has none
    std::string driver;        // empty: no driver bound
};

struct SystemUsbDevice {
    std::string instanceId;  // USB\VID_5E2B&PID_7562\QX0001
    // Empty when the device reports no such string.
    std::string manufacturer;
    std::string product;
    // The drivers bound to its interfaces, each named once, in the order the system lists them.
    std::vector<std::string> drivers;
    std::vector<SystemPort> ports;
    // Why the system does not use the device (a bench device's invalid description, in the
    // program's language); empty for a device in use.
    std::string problem;

    // Adds a driver to `drivers` unless it is named there already.
    void AddDriver(const std::string& driver) {
        for (const std::string& listed : drivers) {
            if (listed == driver)
                return;
        }
        drivers.push_back(driver);
    }
};

struct SystemDevices {
    std::vector<SystemUsbDevice> usbDevices;
    std::vector<SystemPort> otherPorts;
};

}  // namespace lorvane::platform
