// SPDX-License-Identifier: Apache-2.0
// Owning handles for the libudev objects of the Linux layer: each releases its reference (unref)
// when it goes out of scope, so no path through the enumeration or the monitor leaks one.
#pragma once

#include "platform/linux/UdevLibrary.h"

#include <memory>

namespace lorvane::platform {

struct UdevUnref {
    void operator()(udev* handle) const { Udev().udev_unref(handle); }
    void operator()(udev_device* handle) const { Udev().udev_device_unref(handle); }
    void operator()(udev_enumerate* handle) const { Udev().udev_enumerate_unref(handle); }
    void operator()(udev_monitor* handle) const { Udev().udev_monitor_unref(handle); }
};

using UdevContext = std::unique_ptr<udev, UdevUnref>;
using UdevDevice = std::unique_ptr<udev_device, UdevUnref>;
using UdevEnumerate = std::unique_ptr<udev_enumerate, UdevUnref>;
using UdevMonitor = std::unique_ptr<udev_monitor, UdevUnref>;

}  // namespace lorvane::platform
