// SPDX-License-Identifier: Apache-2.0
// Owning handles for the libudev objects of the Linux layer: each releases its reference (unref)
// when it goes out of scope, so no path through the enumeration or the monitor leaks one.
#pragma once

#include <libudev.h>

#include <memory>

namespace lorvane::platform {

struct UdevUnref {
    void operator()(udev* handle) const { udev_unref(handle); }
    void operator()(udev_device* handle) const { udev_device_unref(handle); }
    void operator()(udev_enumerate* handle) const { udev_enumerate_unref(handle); }
    void operator()(udev_monitor* handle) const { udev_monitor_unref(handle); }
};

using UdevContext = std::unique_ptr<udev, UdevUnref>;
using UdevDevice = std::unique_ptr<udev_device, UdevUnref>;
using UdevEnumerate = std::unique_ptr<udev_enumerate, UdevUnref>;
using UdevMonitor = std::unique_ptr<udev_monitor, UdevUnref>;

}  // namespace lorvane::platform
