// SPDX-License-Identifier: Apache-2.0
// Loading libudev (see UdevLibrary.h).
#include "platform/linux/UdevLibrary.h"

#include <dlfcn.h>

namespace lorvane::platform {

namespace {

constexpr const char* kUdevLibraryFile = "libudev.so.1";

udev* NoContext() {
    return nullptr;
}

template <typename Function>
bool Find(const char* name, Function& function) {
    // Looked up among all loaded libraries, in their order, not in libudev alone: a library
    // loaded before it that stands in for some of its functions (a test's umockdev) is found
    // first, as it is for a program linked with libudev.
    function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    return function != nullptr;
}

UdevLibrary Load() {
    UdevLibrary library{};
    // Global, so that the lookups below see it; never unloaded: the table lives for the run.
    const bool loaded = dlopen(kUdevLibraryFile, RTLD_NOW | RTLD_GLOBAL) != nullptr;
    const bool found =
        loaded && Find("udev_new", library.udev_new) && Find("udev_unref", library.udev_unref) &&
        Find("udev_enumerate_new", library.udev_enumerate_new) &&
        Find("udev_enumerate_unref", library.udev_enumerate_unref) &&
        Find("udev_enumerate_add_match_subsystem", library.udev_enumerate_add_match_subsystem) &&
        Find("udev_enumerate_scan_devices", library.udev_enumerate_scan_devices) &&
        Find("udev_enumerate_get_list_entry", library.udev_enumerate_get_list_entry) &&
        Find("udev_list_entry_get_next", library.udev_list_entry_get_next) &&
        Find("udev_list_entry_get_name", library.udev_list_entry_get_name) &&
        Find("udev_device_new_from_syspath", library.udev_device_new_from_syspath) &&
        Find("udev_device_unref", library.udev_device_unref) &&
        Find("udev_device_get_parent", library.udev_device_get_parent) &&
        Find("udev_device_get_parent_with_subsystem_devtype",
             library.udev_device_get_parent_with_subsystem_devtype) &&
        Find("udev_device_get_syspath", library.udev_device_get_syspath) &&
        Find("udev_device_get_sysname", library.udev_device_get_sysname) &&
        Find("udev_device_get_devtype", library.udev_device_get_devtype) &&
        Find("udev_device_get_driver", library.udev_device_get_driver) &&
        Find("udev_device_get_action", library.udev_device_get_action) &&
        Find("udev_device_get_sysattr_value", library.udev_device_get_sysattr_value) &&
        Find("udev_device_get_property_value", library.udev_device_get_property_value) &&
        Find("udev_monitor_new_from_netlink", library.udev_monitor_new_from_netlink) &&
        Find("udev_monitor_unref", library.udev_monitor_unref) &&
        Find("udev_monitor_filter_add_match_subsystem_devtype",
             library.udev_monitor_filter_add_match_subsystem_devtype) &&
        Find("udev_monitor_enable_receiving", library.udev_monitor_enable_receiving) &&
        Find("udev_monitor_get_fd", library.udev_monitor_get_fd) &&
        Find("udev_monitor_receive_device", library.udev_monitor_receive_device);
    if (!found)
        library.udev_new = NoContext;
    return library;
}

}  // namespace

const UdevLibrary& Udev() {
    static const UdevLibrary library = Load();
    return library;
}

}  // namespace lorvane::platform
