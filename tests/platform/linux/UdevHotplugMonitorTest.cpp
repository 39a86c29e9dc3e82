// SPDX-License-Identifier: Apache-2.0
// UdevHotplugMonitor against umockdev's uevents: arrivals of three USB devices (plus their
// interfaces and ports, which the monitor filters out), the removal of one after its sysfs folder
// is gone, and an action that is no arrival or removal.
#include "platform/linux/UdevHotplugMonitor.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <string>
#include <vector>

#include "UmockdevTestbed.h"

namespace lorvane::platform {
namespace {

using testing::kDualPortChip;
using testing::kUsbSerialPorts;
using testing::UmockdevTestbed;

const std::string kDualPortChipName =
    "\\\\?\\USB#VID_5E2B&PID_7562#QX0001#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";
// Without ID_VENDOR_ID and ID_MODEL_ID the IDs come from PRODUCT; without a serial number the
// bus path stands in.
const std::string kSinglePortChipName =
    "\\\\?\\USB#VID_7D19&PID_1A2B#1-2#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";
const std::string kOtherVendorName =
    "\\\\?\\USB#VID_1A86&PID_7523#1-3#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";

// Collects notices as an event loop would: wait for the descriptor, take what is there, until
// `count` notices have come or nothing more comes for a while.
std::vector<DeviceChangeNotice> CollectNotices(HotplugMonitor& monitor, std::size_t count) {
    std::vector<DeviceChangeNotice> notices;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (notices.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd readable{.fd = monitor.FileDescriptor(), .events = POLLIN, .revents = 0};
        if (poll(&readable, 1, 200) <= 0) {
            continue;
        }
        for (DeviceChangeNotice& notice : monitor.TakeEvents()) {
            notices.push_back(std::move(notice));
        }
    }
    return notices;
}

std::vector<std::pair<std::uint32_t, std::string>> Summary(
    const std::vector<DeviceChangeNotice>& notices) {
    std::vector<std::pair<std::uint32_t, std::string>> summary;
    for (const DeviceChangeNotice& notice : notices) {
        EXPECT_EQ(notice.broadcast.deviceType, kDeviceTypeInterface);
        summary.emplace_back(notice.eventCode, notice.broadcast.interfaceName);
    }
    return summary;
}

TEST(UdevHotplugMonitorTest, DeliversArrivalsAndRemovalsOfUsbDevices) {
    UmockdevTestbed testbed;
    ASSERT_UMOCKDEV_ACTIVE();
    const auto monitor = UdevHotplugMonitor::Create();
    ASSERT_NE(monitor, nullptr);
    EXPECT_GE(monitor->FileDescriptor(), 0);

    ASSERT_TRUE(testbed.AddFromFile(kUsbSerialPorts));
    const auto arrivals = Summary(CollectNotices(*monitor, 3));
    EXPECT_EQ(arrivals, (std::vector<std::pair<std::uint32_t, std::string>>{
                            {kDeviceArrival, kDualPortChipName},
                            {kDeviceArrival, kSinglePortChipName},
                            {kDeviceArrival, kOtherVendorName},
                        }));

    testbed.Uevent(kDualPortChip, "change");
    testbed.Unplug(kDualPortChip);
    const auto removals = Summary(CollectNotices(*monitor, 2));
    EXPECT_EQ(removals, (std::vector<std::pair<std::uint32_t, std::string>>{
                            {kDeviceRemoveComplete, kDualPortChipName},
                        }));
}

TEST(UdevHotplugMonitorTest, TakeEventsReturnsAtOnceWhenNothingWaits) {
    UmockdevTestbed testbed;
    ASSERT_UMOCKDEV_ACTIVE();
    const auto monitor = UdevHotplugMonitor::Create();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->TakeEvents().empty());
}

}  // namespace
}  // namespace lorvane::platform
