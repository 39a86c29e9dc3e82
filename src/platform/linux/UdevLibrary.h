// SPDX-License-Identifier: Apache-2.0
// libudev, loaded when the real system first asks for a device and not before: a program that
// works on the bench, or runs a command that lists no device, never maps it. The Linux layer
// calls libudev's functions through this table only (Udev().udev_new(), ...).
#pragma once

#include <libudev.h>

namespace lorvane::platform {

struct UdevLibrary {
    decltype(&::udev_new) udev_new;
    decltype(&::udev_unref) udev_unref;
    decltype(&::udev_enumerate_new) udev_enumerate_new;
    decltype(&::udev_enumerate_unref) udev_enumerate_unref;
    decltype(&::udev_enumerate_add_match_subsystem) udev_enumerate_add_match_subsystem;
    decltype(&::udev_enumerate_scan_devices) udev_enumerate_scan_devices;
    decltype(&::udev_enumerate_get_list_entry) udev_enumerate_get_list_entry;
    decltype(&::udev_list_entry_get_next) udev_list_entry_get_next;
    decltype(&::udev_list_entry_get_name) udev_list_entry_get_name;
    decltype(&::udev_device_new_from_syspath) udev_device_new_from_syspath;
    decltype(&::udev_device_unref) udev_device_unref;
    decltype(&::udev_device_get_parent) udev_device_get_parent;
    decltype(&::udev_device_get_parent_with_subsystem_devtype)
        udev_device_get_parent_with_subsystem_devtype;
    decltype(&::udev_device_get_syspath) udev_device_get_syspath;
    decltype(&::udev_device_get_sysname) udev_device_get_sysname;
    decltype(&::udev_device_get_devtype) udev_device_get_devtype;
    decltype(&::udev_device_get_driver) udev_device_get_driver;
    decltype(&::udev_device_get_action) udev_device_get_action;
    decltype(&::udev_device_get_sysattr_value) udev_device_get_sysattr_value;
    decltype(&::udev_device_get_property_value) udev_device_get_property_value;
    decltype(&::udev_monitor_new_from_netlink) udev_monitor_new_from_netlink;
    decltype(&::udev_monitor_unref) udev_monitor_unref;
    decltype(&::udev_monitor_filter_add_match_subsystem_devtype)
        udev_monitor_filter_add_match_subsystem_devtype;
    decltype(&::udev_monitor_enable_receiving) udev_monitor_enable_receiving;
    decltype(&::udev_monitor_get_fd) udev_monitor_get_fd;
    decltype(&::udev_monitor_receive_device) udev_monitor_receive_device;
};

// The table, loaded at the first call. When libudev.so.1 or one of its functions is missing,
// udev_new gives no context (as libudev's own does when it cannot start), so every enumeration
// and monitor fails as it would then, and no other function is ever reached.
const UdevLibrary& Udev();

}  // namespace lorvane::platform
