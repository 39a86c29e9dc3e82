// SPDX-License-Identifier: Apache-2.0
// The Devices window's rows (see SystemDeviceRows.h).
#include "platform/SystemDeviceRows.h"

namespace lorvane::platform {

namespace {

// Flattens the system's device listing into one list of rows in a single pass. A port has no link
// to its device: it belongs to the nearest row above whose port flag is false, so the order of the
// rows must be kept. Cells that do not apply stay empty.
constexpr char kProblemSeparator[] = " — ";
constexpr char kDriverSeparator[] = ", ";

SystemDeviceRow PortRow(const SystemPort& port) {
    SystemDeviceRow row{.port = true, .texts = {}};
    row.texts[kNameColumn] = port.friendlyName;
    row.texts[kPortColumn] = port.name;
    row.texts[kDriverColumn] = port.driver;
    return row;
}

}  // namespace

std::vector<SystemDeviceRow> SystemDeviceRows(const SystemDevices& system) {
    std::vector<SystemDeviceRow> rows;
    for (const SystemUsbDevice& device : system.usbDevices) {
        // This reference is good only until the next row is added, so the device's cells are all
        // filled before its ports are pushed.
        SystemDeviceRow& row = rows.emplace_back();
        row.texts[kNameColumn] = device.product.empty()
                                     ? std::string(MessageTemplate(MessageId::UnknownUsbDevice))
                                     : device.product;
        // A device the system does not use says why beside its name.
        if (!device.problem.empty())
            row.texts[kNameColumn] += kProblemSeparator + device.problem;
        row.texts[kManufacturerColumn] = device.manufacturer;
        row.texts[kInstanceIdColumn] = device.instanceId;
        for (const std::string& driver : device.drivers) {
            // Tests the cell, not the index: drivers "a" and "b" give "a, b", with no separator in
            // front.
            if (!row.texts[kDriverColumn].empty())
                row.texts[kDriverColumn] += kDriverSeparator;
            row.texts[kDriverColumn] += driver;
        }
        for (const SystemPort& port : device.ports)
            rows.push_back(PortRow(port));
    }
    if (!system.otherPorts.empty()) {
        // The heading fills the name cell alone, and is left out when no ports would follow it.
        rows.emplace_back().texts[kNameColumn] = MessageTemplate(MessageId::OtherSerialPorts);
        for (const SystemPort& port : system.otherPorts)
            rows.push_back(PortRow(port));
    }
    return rows;
}

}  // namespace lorvane::platform
