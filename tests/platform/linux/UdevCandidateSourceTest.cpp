// SPDX-License-Identifier: Apache-2.0
// UdevCandidateSource against a testbed with a dual-port chip under one USB parent, a single-port
// chip without serial number, another vendor's converter without product string, modalias or
// bound driver, and an on-board UART.
#include "platform/linux/UdevCandidateSource.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "UmockdevTestbed.h"

namespace lorvane::platform {
namespace {

using testing::kDualPortChip;
using testing::kUsbSerialPorts;
using testing::UmockdevTestbed;

struct ExpectedCandidate {
    std::string portName;
    std::string friendlyName;
    std::string parentInstanceId;
    std::string ownInstanceId;
    std::optional<std::string> serviceName;
    bool hasHardwareId;
};

class UdevCandidateSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_UMOCKDEV_ACTIVE();
        ASSERT_TRUE(testbed.AddFromFile(kUsbSerialPorts));
        ASSERT_TRUE(source.OpenSet());
    }

    // The candidates in the order the source lists them, as the enumeration reads them.
    std::vector<ExpectedCandidate> Listed() {
        std::vector<ExpectedCandidate> listed;
        for (std::size_t index = 0; const auto node = source.CandidateNode(index); ++index) {
            const auto parent = source.ParentNode(*node);
            listed.push_back(ExpectedCandidate{
                .portName = source.PortName(index).value_or("<none>"),
                .friendlyName = source.FriendlyName(index).value_or("<none>"),
                .parentInstanceId =
                    parent ? source.InstanceId(*parent).value_or("<none>") : "<no parent>",
                .ownInstanceId = source.InstanceId(*node).value_or("<none>"),
                .serviceName = source.ServiceName(index),
                .hasHardwareId = source.HasHardwareId(index),
            });
        }
        return listed;
    }

    UmockdevTestbed testbed;
    UdevCandidateSource source;
};

void ExpectSame(const std::vector<ExpectedCandidate>& listed,
                const std::vector<ExpectedCandidate>& expected) {
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].portName);
        EXPECT_EQ(listed[i].portName, expected[i].portName);
        EXPECT_EQ(listed[i].friendlyName, expected[i].friendlyName);
        EXPECT_EQ(listed[i].parentInstanceId, expected[i].parentInstanceId);
        EXPECT_EQ(listed[i].ownInstanceId, expected[i].ownInstanceId);
        EXPECT_EQ(listed[i].serviceName, expected[i].serviceName);
        EXPECT_EQ(listed[i].hasHardwareId, expected[i].hasHardwareId);
    }
}

TEST_F(UdevCandidateSourceTest, ListsEveryUsbSerialPortWithItsWindowsFormIdentity) {
    // ttyS0 has no USB ancestor and is no candidate.
    ExpectSame(Listed(),
               {
                   {"ttyUSB0", "USB Dual Serial (ttyUSB0)", "USB\\VID_5E2B&PID_7562\\QX0001",
                    "USB\\VID_5E2B&PID_7562&MI_00\\1-1:1.0", "qx75ser", true},
                   {"ttyUSB1", "USB Dual Serial (ttyUSB1)", "USB\\VID_5E2B&PID_7562\\QX0001",
                    "USB\\VID_5E2B&PID_7562&MI_02\\1-1:1.2", "qx75ser", true},
                   {"ttyACM0", "USB Serial (ttyACM0)", "USB\\VID_7D19&PID_1A2B\\1-2",
                    "USB\\VID_7D19&PID_1A2B&MI_00\\1-2:1.0", "cdc_acm", true},
                   {"ttyUSB2", "USB Serial Port (ttyUSB2)", "USB\\VID_1A86&PID_7523\\1-3",
                    "USB\\VID_1A86&PID_7523&MI_00\\1-3:1.0", std::nullopt, false},
               });
}

TEST_F(UdevCandidateSourceTest, PortsOfOneChipShareTheirParentNode) {
    const DevNode dualFirst = *source.CandidateNode(0);
    const DevNode dualSecond = *source.CandidateNode(1);
    const DevNode single = *source.CandidateNode(2);
    const DevNode other = *source.CandidateNode(3);
    const std::vector<DevNode> ports = {dualFirst, dualSecond, single, other};
    const std::vector<DevNode> parents = {*source.ParentNode(dualFirst),
                                          *source.ParentNode(dualSecond),
                                          *source.ParentNode(single), *source.ParentNode(other)};

    EXPECT_EQ(parents[0], parents[1]);
    EXPECT_NE(parents[0], parents[2]);
    EXPECT_NE(parents[2], parents[3]);
    // 0 means "no parent" and 0xFFFF "already placed" to the grouping; nodes never take them,
    // and a port's node is never some USB device's node.
    for (const std::vector<DevNode>* nodes : {&ports, &parents}) {
        for (DevNode node : *nodes) {
            EXPECT_NE(node, 0u);
            EXPECT_NE(node, kPlacedMark);
        }
    }
    for (DevNode port : ports) {
        for (DevNode parent : parents) {
            EXPECT_NE(port, parent);
        }
    }
}

// Each port's USB device tells its serial attribute (empty without one) and its sysfs name, the
// port chain; a port's own node tells none.
TEST_F(UdevCandidateSourceTest, UsbDevicesTellTheirSerialAndBusPath) {
    const struct {
        std::size_t candidate;
        const char* serial;
        const char* path;
    } cases[] = {{0, "QX0001", "1-1"}, {1, "QX0001", "1-1"}, {2, "", "1-2"}, {3, "", "1-3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.candidate);
        const DevNode port = *source.CandidateNode(c.candidate);
        const std::optional<UsbLocation> location =
            source.UsbDeviceLocation(*source.ParentNode(port));
        ASSERT_TRUE(location);
        EXPECT_EQ(location->serial, c.serial);
        EXPECT_EQ(location->path, c.path);
        EXPECT_FALSE(source.UsbDeviceLocation(port));
    }
}

TEST_F(UdevCandidateSourceTest, QueriesOutsideTheSnapshotFail) {
    EXPECT_FALSE(source.CandidateNode(4));
    EXPECT_FALSE(source.ServiceName(4));
    EXPECT_FALSE(source.HasHardwareId(4));
    EXPECT_FALSE(source.FriendlyName(4));
    EXPECT_FALSE(source.PortName(4));
    for (DevNode unknown : {DevNode{0}, DevNode{999}, kPlacedMark}) {
        EXPECT_FALSE(source.ParentNode(unknown));
        EXPECT_FALSE(source.InstanceId(unknown));
    }
    // A USB device's node has no parent of its own here.
    EXPECT_FALSE(source.ParentNode(*source.ParentNode(*source.CandidateNode(0))));

    source.CloseSet();
    EXPECT_FALSE(source.CandidateNode(0));
}

TEST_F(UdevCandidateSourceTest, EachSnapshotShowsThePortsPresentThen) {
    testbed.Unplug(kDualPortChip);
    ASSERT_TRUE(source.OpenSet());
    ASSERT_TRUE(source.CandidateNode(1));
    EXPECT_EQ(source.PortName(0), "ttyACM0");
    EXPECT_EQ(source.PortName(1), "ttyUSB2");
    EXPECT_FALSE(source.CandidateNode(2));
}

}  // namespace
}  // namespace lorvane::platform
