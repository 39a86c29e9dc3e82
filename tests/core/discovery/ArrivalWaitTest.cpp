// SPDX-License-Identifier: Apache-2.0
// Which listed device an arrival names, and the bounded wait for one that is not listed yet.
#include "core/discovery/ArrivalWait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvane {
namespace {

// Checks how the name in an arrival notice is matched with the listed devices, and how long an
// unlisted one is awaited. The notice writes the instance ID with # in place of the backslash,
// between a prefix and a class GUID. ArrivalWait takes such names through Arrived and Removed, and
// the caller feeds it a fresh device list with each Look until Waiting turns false.
constexpr const char* kArrivedName =
    "\\\\?\\USB#VID_5E2B&PID_6B26#A1B2#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";
constexpr const char* kOtherArrivedName =
    "\\\\?\\USB#VID_5E2B&PID_6B26#C3D4#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";

// Builds a device with a single port, which carries the ID and serial to match. The port count
// must be set, since ports beyond it are ignored.
DeviceRecord Device(const std::string& instanceId, const std::string& usbSerial = {}) {
    DeviceRecord device;
    device.portCount = 1;
    device.ports[0].deviceInstanceId.Assign(instanceId);
    device.ports[0].usbSerial.Assign(usbSerial);
    return device;
}

TEST(ListsUsbDevice, FindsTheDeviceByItsIdOrItsInterfacesOrItsSerialNumber) {
    const std::string wanted = "USB\\VID_5E2B&PID_6B26\\A1B2";
    struct ListingCase {
        const char* name;
        DeviceRecord device;
        bool listed;
    };
    // Case and an interface part such as &MI_02 do not hinder a match. When the tail differs, the
    // USB serial can stand in for it, provided vendor and product ID agree.
    const ListingCase cases[] = {
        {"the device's own ID", Device("USB\\VID_5E2B&PID_6B26\\A1B2"), true},
        {"an interface of it", Device("USB\\VID_5E2B&PID_6B26&MI_02\\A1B2"), true},
        {"Windows spells the ID in another case", Device("usb\\vid_5e2b&pid_6b26\\a1b2"), true},
        {"an interface with a tail of its own, the serial the device's",
         Device("USB\\VID_5E2B&PID_6B26&MI_00\\6&1F2E&0&0000", "A1B2"), true},
        {"another chip of the same IDs", Device("USB\\VID_5E2B&PID_6B26\\A1B3"), false},
        {"the same serial under another product ID",
         Device("USB\\VID_5E2B&PID_6B27&MI_00\\6&1F2E&0&0000", "A1B2"), false},
        {"a longer tail that starts alike", Device("USB\\VID_5E2B&PID_6B26\\A1B2C"), false},
    };
    for (const ListingCase& listing : cases) {
        SCOPED_TRACE(listing.name);
        // An unrelated device comes first, so a match requires looking past the first entry.
        const std::vector<DeviceRecord> listed{Device("USB\\VID_7D19&PID_0001\\X"), listing.device};
        EXPECT_EQ(ListsUsbDevice(listed, wanted), listing.listed);
    }
    // The port still holds the wanted ID, but with a count of 0 it must not be considered.
    DeviceRecord portless = Device(wanted);
    portless.portCount = 0;
    EXPECT_FALSE(ListsUsbDevice(std::vector<DeviceRecord>{portless}, wanted));
}

TEST(ArrivalWait, WaitsOnlyForAnUnlistedDeviceAndGivesUpAfterItsLooks) {
    const std::vector<DeviceRecord> none;
    const std::vector<DeviceRecord> arrived{Device("USB\\VID_5E2B&PID_6B26\\A1B2")};

    ArrivalWait listedAtOnce;
    listedAtOnce.Arrived(kArrivedName, arrived);
    EXPECT_FALSE(listedAtOnce.Waiting());

    ArrivalWait nameOfAnotherForm;
    // This name does not start with the USB part, so no USB device can be derived from it and no
    // wait begins.
    nameOfAnotherForm.Arrived("\\\\?\\QXVBUS#5E2B#1#{86E0D1E0-8089-11D0-9CE4-08003E301F73}", none);
    EXPECT_FALSE(nameOfAnotherForm.Waiting());

    ArrivalWait neverCame;
    neverCame.Arrived(kArrivedName, none);
    // The wait must still be open before each look and closed after the last miss; otherwise the
    // caller would look too few times or forever.
    for (int look = 1; look <= kArrivalLooks; ++look) {
        ASSERT_TRUE(neverCame.Waiting()) << "look " << look;
        EXPECT_FALSE(neverCame.Look(none));
    }
    EXPECT_FALSE(neverCame.Waiting());

    ArrivalWait cameLate;
    cameLate.Arrived(kArrivedName, none);
    EXPECT_FALSE(cameLate.Look(none));
    // Look returns true just for the look that finds the device, and that also ends the wait.
    EXPECT_TRUE(cameLate.Look(arrived));
    EXPECT_FALSE(cameLate.Waiting());
}

TEST(ArrivalWait, EachDeviceIsAwaitedOnItsOwnAndARemovalEndsItsWait) {
    const std::vector<DeviceRecord> none;
    const std::vector<DeviceRecord> first{Device("USB\\VID_5E2B&PID_6B26\\A1B2")};

    ArrivalWait two;
    two.Arrived(kArrivedName, none);
    // Spends every look but one, so the first device is still awaited when the second arrives.
    for (int look = 1; look < kArrivalLooks; ++look)
        two.Look(none);
    // A second arrival gives both the full number of looks again.
    two.Arrived(kOtherArrivedName, none);
    EXPECT_TRUE(two.Look(first));
    EXPECT_TRUE(two.Waiting()) << "the second device is still awaited";
    // The first device has been found by now, so removing the second leaves nothing to wait for.
    two.Removed(kOtherArrivedName);
    EXPECT_FALSE(two.Waiting());
}

}  // namespace
}  // namespace lorvane
