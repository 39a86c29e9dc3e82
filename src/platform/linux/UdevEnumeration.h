// SPDX-License-Identifier: Apache-2.0
// Walking the devices of one udev subsystem, each handed to the caller as a device of its own that
// is released after the call; the candidate source and the system device list both walk this way.
#pragma once

#include "platform/linux/UdevLibrary.h"

#include "platform/linux/UdevHandles.h"

namespace lorvane::platform {

// Calls `visit` with each device of `subsystem`, in udev's order; false, with no call, when udev
// cannot list them. A listed device that is gone before it is read is passed over.
template <typename Visit>
bool ForEachDevice(udev* context, const char* subsystem, Visit visit) {
    UdevEnumerate enumerate(Udev().udev_enumerate_new(context));
    if (!enumerate || Udev().udev_enumerate_add_match_subsystem(enumerate.get(), subsystem) < 0 ||
        Udev().udev_enumerate_scan_devices(enumerate.get()) < 0) {
        return false;
    }
    for (udev_list_entry* entry = Udev().udev_enumerate_get_list_entry(enumerate.get());
         entry != nullptr; entry = Udev().udev_list_entry_get_next(entry)) {
        UdevDevice device(
            Udev().udev_device_new_from_syspath(context, Udev().udev_list_entry_get_name(entry)));
        if (device) {
            visit(device.get());
        }
    }
    return true;
}

}  // namespace lorvane::platform
