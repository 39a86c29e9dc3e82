// SPDX-License-Identifier: Apache-2.0
// The Devices window's rows, for the Qt and the Win32 window alike: each USB device's row (its
// product, and why the system does not use it; its manufacturer, instance ID and drivers), a row
// for each of its ports under it (friendly name, port name, driver), then the serial ports that no
// USB device carries under a group row of their own. Texts are UTF-8 in the selected language.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/form/Messages.h"
#include "platform/SystemDevices.h"

namespace lorvane::platform {

enum SystemDeviceColumn : std::size_t {
    kNameColumn,
    kManufacturerColumn,
    kInstanceIdColumn,
    kPortColumn,
    kDriverColumn,
};

// The columns' titles, in column order.
inline constexpr MessageId kSystemDeviceColumnTitles[] = {
    MessageId::DevicesDeviceColumn, MessageId::DevicesManufacturerColumn,
    MessageId::DevicesInstanceIdColumn, MessageId::DevicesPortColumn,
    MessageId::DevicesDriverColumn};
inline constexpr std::size_t kSystemDeviceColumns = std::size(kSystemDeviceColumnTitles);

struct SystemDeviceRow {
    // False for a USB device or the group of other ports; true for a port under the row above.
    bool port = false;
    std::array<std::string, kSystemDeviceColumns> texts;
};

std::vector<SystemDeviceRow> SystemDeviceRows(const SystemDevices& system);

}  // namespace lorvane::platform
