// SPDX-License-Identifier: Apache-2.0
// The core's discovery over the template bench and libzqport.so: which devices it finds, how their
// ports group, what identification reads, and a held port passed over for the device's next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkedZqport.h"
#include "TemporaryBench.h"
#include "core/discovery/DeviceDiscovery.h"
#include "platform/bench/BenchCandidateSource.h"
#include "platform/bench/BenchPortOpener.h"
#include "support/FakeServices.h"

namespace lorvane {
namespace {

using testing::LinkedZqport;
using testing::PortHolder;
using testing::TemporaryBench;

// The members are built from top to bottom, and the later ones use the earlier: the candidate
// source and the opener take the bench's folder, and discovery takes all the services. Keep bench
// first and discovery last.
class BenchDiscovery : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running on a bench that was not made.
    void SetUp() override { ASSERT_TRUE(bench.Prepared()); }

    TemporaryBench bench;
    platform::BenchCandidateSource candidates{bench.Folder()};
    platform::BenchPortOpener ports{bench.Folder()};
    LinkedZqport library;
    testing::RecordingDebugLog log;
    DeviceDiscovery discovery{candidates, ports, library, log};
};

struct ExpectedDevice {
    std::uint8_t chipType;
    const char* chipName;
    std::vector<std::string> ports;
};

// Just the first portCount entries are in use. The names are copied into strings, so the result
// does not depend on the record.
std::vector<std::string> PortNames(const DeviceRecord& device) {
    std::vector<std::string> names;
    for (std::size_t p = 0; p < device.portCount; ++p) {
        names.emplace_back(device.ports[p].portName.View());
    }
    return names;
}

// Devices are compared by position, so the order in which they are found is part of the test, as
// is the order of the ports in each.
TEST_F(BenchDiscovery, FindsEveryTemplateChipWithItsPortsGrouped) {
    const ExpectedDevice expected[] = {
        {0x10, "QX71", {"ttyUSB0"}},
        {0x20, "QX72", {"ttyUSB1"}},
        {0x33, "QX75/QX82", {"ttyUSB2"}},
        {0x40, "QX76", {"ttyUSB3"}},
        {0x50, "QX77", {"ttyUSB4"}},
        {0x60, "QX62", {"ttyUSB5", "ttyUSB6"}},
        {0xA0, "QX92", {"ttyUSB7", "ttyUSB8"}},
        {0xD1, "QX94", {"ttyUSB9", "ttyUSB10", "ttyUSB11", "ttyUSB12"}},
        {0xE1,
         "QX78",
         {"ttyUSB13", "ttyUSB14", "ttyUSB15", "ttyUSB16", "ttyUSB17", "ttyUSB18", "ttyUSB19",
          "ttyUSB20"}},
        {0x30, "QX70", {"ttyUSB21"}},
        // The customer's chip has no maker vendor ID: admitted by its QX75SER service, one
        // device per port.
        {0x60, "QX62", {"ttyUSB22"}},
        {0x60, "QX62", {"ttyUSB23"}},
    };
    // Fatal, because the loop below indexes the devices by the expected count, which is 12.
    ASSERT_EQ(discovery.EnumerateDevices(), std::size(expected));
    for (std::size_t d = 0; d < std::size(expected); ++d) {
        const DeviceRecord& device = discovery.Devices()[d];
        EXPECT_EQ(device.chip.ChipType(), expected[d].chipType) << "device " << d;
        EXPECT_EQ(device.chip.ChipName(), expected[d].chipName) << "device " << d;
        EXPECT_EQ(PortNames(device), expected[d].ports) << "device " << d;
    }
    // Positions in the table above: 5 is the QX62 with two ports, whose second is ttyUSB6, and 9
    // is the QX70, the chip without configuration support.
    EXPECT_EQ(discovery.Devices()[5].ports[1].friendlyName.View(), "USB Dual Serial (ttyUSB6)");
    EXPECT_EQ(discovery.Devices()[9].chip.ConfigSupported(), 0u);
    // One line is logged for each device found, 12 in all.
    EXPECT_EQ(log.lines.size(), std::size(expected));
}

TEST_F(BenchDiscovery, AHeldFirstPortIsPassedOverForTheDevicesNextPort) {
    // The port stays held until the end of the test. The record below is filled by hand, so the
    // chip is read without enumerating first.
    PortHolder holder(bench.Device("06-qx62") / "ttyUSB5");
    ASSERT_TRUE(holder.Held());
    DeviceRecord device;
    device.portCount = 2;
    device.ports[0].portName.Assign("ttyUSB5");
    device.ports[1].portName.Assign("ttyUSB6");
    EXPECT_TRUE(discovery.ReadChipProperty(device));
    // With ttyUSB5 held, this type can have come just through ttyUSB6.
    EXPECT_EQ(device.chip.ChipType(), 0x60);

    // With every port held the area keeps what it had.
    PortHolder second(bench.Device("06-qx62") / "ttyUSB6");
    ASSERT_TRUE(second.Held());
    DeviceRecord untouched;
    untouched.portCount = 2;
    untouched.ports = device.ports;
    EXPECT_FALSE(discovery.ReadChipProperty(untouched));
    // A failed read must not leave a half-filled area: the bytes still equal those of a fresh one.
    EXPECT_EQ(untouched.chip.bytes, ChipProperty{}.bytes);
}

TEST_F(BenchDiscovery, CandidatesCarryTheInstanceIdFormsOfTheSystem) {
    // Candidates exist between opening and closing the set; after CloseSet at the end even index 0
    // gives none.
    ASSERT_TRUE(candidates.OpenSet());
    // Index 5 is the first port of the dual chip 06-qx62, 22 the first of the customer's chip.
    const auto node = candidates.CandidateNode(5);
    ASSERT_TRUE(node);
    const auto parent = candidates.ParentNode(*node);
    ASSERT_TRUE(parent);
    EXPECT_EQ(candidates.InstanceId(*parent), "USB\\VID_5E2B&PID_6B26\\6C41300476");
    // The dual chip's ports are interfaces of one USB device. The port's ID has an MI part and the
    // parent's has none.
    EXPECT_EQ(candidates.InstanceId(*candidates.CandidateNode(6)),
              "USB\\VID_5E2B&PID_6B26&MI_01\\6C41300476");
    // Both ports lead to the same parent node, which is what lets them be grouped as one device.
    EXPECT_EQ(candidates.ParentNode(*candidates.CandidateNode(6)), parent);

    const auto customer = candidates.CandidateNode(22);
    ASSERT_TRUE(customer);
    EXPECT_EQ(candidates.InstanceId(*customer), "USB\\VID_3C1F&PID_0A05&MI_00\\HI20240117");
    // The service name differs between chips: candidate 22 belongs to the customer's chip, 13 is
    // the first port of the QX78.
    EXPECT_EQ(candidates.ServiceName(22), "QX75SER");
    EXPECT_EQ(candidates.ServiceName(13), "QXVBUS");
    EXPECT_TRUE(candidates.HasHardwareId(22));
    EXPECT_EQ(candidates.PortName(23), "ttyUSB23");

    // The template has 24 ports, numbered 0 to 23, so 24 is the first index past the end.
    EXPECT_FALSE(candidates.CandidateNode(24));
    EXPECT_FALSE(candidates.HasHardwareId(24));
    candidates.CloseSet();
    EXPECT_FALSE(candidates.CandidateNode(0));
}

TEST_F(BenchDiscovery, AMissingBenchGivesNoSetAndAnEmptyOneNoCandidates) {
    // A folder that is not there must fail to open, while an empty one opens and has nothing in
    // it. Callers can so tell a missing bench from one with all devices unplugged.
    platform::BenchCandidateSource missing(bench.Root() / "no-such-bench");
    EXPECT_FALSE(missing.OpenSet());

    std::filesystem::create_directory(bench.Root() / "empty");
    platform::BenchCandidateSource empty(bench.Root() / "empty");
    EXPECT_TRUE(empty.OpenSet());
    EXPECT_FALSE(empty.CandidateNode(0));
}

}  // namespace
}  // namespace lorvane
