// SPDX-License-Identifier: Apache-2.0
// The wait for an arrived device's ports. The system may tell of a USB device before its serial
// ports exist: on a first plug its driver is still being installed, and a bus driver adds the
// ports of a multi-port chip after the chip itself. No further notice need come for them, so after
// an arrival whose device the rebuilt tree does not list, the tree looks again a few times, a
// short while apart, and stops as soon as the device is listed or the looks run out.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/discovery/DeviceRecord.h"

namespace lorvane {

// How often and how far apart the tree looks again for an arrived device: three seconds in all,
// which covers a driver's installation on a first plug without keeping the window busy for long.
inline constexpr int kArrivalLookMilliseconds = 500;
inline constexpr int kArrivalLooks = 6;

// Whether `listed` holds the USB device `deviceId` (USB\VID_xxxx&PID_xxxx\<tail>, as
// UsbDeviceIdOfInterfaceName gives it): a device grouped under that ID or under one of its
// interfaces (…&MI_xx\<tail>), or one whose ports carry that USB serial number and the same vendor
// and product ID. Instance IDs are compared without regard to ASCII case, as Windows does.
bool ListsUsbDevice(std::span<const DeviceRecord> listed, std::string_view deviceId);

class ArrivalWait {
  public:
    // A device arrived and the tree was rebuilt, listing `listed`: unless it is listed there, the
    // device is awaited, and every awaited device gets the full number of looks again. A name of
    // another form than \\?\USB#VID_xxxx&PID_xxxx#<serial>#{class} tells no device to wait for.
    void Arrived(std::string_view interfaceName, std::span<const DeviceRecord> listed);
    // A device that left is no longer awaited.
    void Removed(std::string_view interfaceName);
    // Whether a look is due: some device is awaited and looks remain.
    bool Waiting() const { return !awaited_.empty(); }
    // One look at a fresh listing, counted against the bound: the devices it lists are no longer
    // awaited. True when one of them came (the tree is to be rebuilt). Once the looks have run
    // out nothing is awaited any more.
    bool Look(std::span<const DeviceRecord> listed);

  private:
    std::vector<std::string> awaited_;  // device IDs
    int looksLeft_ = 0;
};

}  // namespace lorvane
