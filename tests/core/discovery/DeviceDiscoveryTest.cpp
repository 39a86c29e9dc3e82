// SPDX-License-Identifier: Apache-2.0
// Enumeration, grouping and chip identification over table-driven candidates and fake ports.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/TestBench.h"

namespace lorvane::testing {
namespace {

// Feeds tables of candidate ports to the enumeration and checks which are admitted, how they are
// grouped into devices, and what chip each device reports. A run clears the work list of ports,
// fills it from one device set, groups it into the device table and then asks each device for its
// chip through a port that opens. The table outlives a run: slots and fields that the new run does
// not fill keep their old content, so the returned count decides how many entries are valid. Ports
// and devices beyond the fixed sizes are counted as left out.
const ChipProperty kDualChip = MakeChipProperty(0x60, "QX72", "V1.2", 1);

// Stops at portCount, because the slots behind it may still hold ports of an earlier run.
std::vector<std::string> PortNames(const DeviceRecord& device) {
    std::vector<std::string> names;
    for (std::size_t p = 0; p < device.portCount; ++p)
        names.emplace_back(device.ports[p].portName.View());
    return names;
}

// The ports of parents 1 and 2 alternate in the list. Devices come out in the order in which their
// first port appears, and the ports within a device keep their list order.
TEST(EnumerateDevices, GroupsTheInterleavedPortsOfEachUsbParentInListOrder) {
    TestBench bench;
    bench.candidates.candidates = {
        MakerUsbPort(11, 1, 0, "ttyUSB0"),
        MakerUsbPort(21, 2, 0, "ttyUSB1"),
        MakerUsbPort(12, 1, 1, "ttyUSB2"),
        MakerUsbPort(22, 2, 1, "ttyUSB3"),
    };

    ASSERT_EQ(bench.discovery.EnumerateDevices(), 2u);
    const DeviceTable& devices = bench.discovery.Devices();
    EXPECT_EQ(PortNames(devices[0]), (std::vector<std::string>{"ttyUSB0", "ttyUSB2"}));
    EXPECT_EQ(PortNames(devices[1]), (std::vector<std::string>{"ttyUSB1", "ttyUSB3"}));
    EXPECT_EQ(devices[0].groupDevInst, 1u);
    EXPECT_EQ(devices[1].groupDevInst, 2u);
    // The device's copies keep the real parent; the work list carries the placed mark.
    EXPECT_EQ(devices[0].ports[1].parentDevInst, 1u);
    EXPECT_EQ(devices[0].ports[1].devInst, 12u);
    EXPECT_EQ(devices[0].ports[1].friendlyName.View(), "USB Serial (ttyUSB2)");
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(bench.discovery.Ports()[i].parentDevInst, kPlacedMark);
    // One set serves the whole enumeration and is closed again at its end.
    EXPECT_EQ(bench.candidates.setsOpened, 1);
    EXPECT_EQ(bench.candidates.setsClosed, 1);
}

TEST(EnumerateDevices, PortsAdmittedWithoutAMakerParentAreSingleDevicesKeyedByTheirOwnNode) {
    TestBench bench;
    // The service name would not admit this port; its own ID, changed in the next step, does.
    FakeCandidate ownId = ServicePort(31, 3, "none", "ttyUSB0");
    ownId.instanceId = "USB\\VID_5E2B&PID_6B22\\0001";  // the COM node is the USB device itself
    bench.candidates.candidates = {
        ownId,
        ServicePort(41, 4, "QX75SER", "ttyUSB1"),  // one reprogrammed dual chip: two devices
        ServicePort(42, 4, "QX75SER", "ttyUSB2"),
    };

    ASSERT_EQ(bench.discovery.EnumerateDevices(), 3u);
    const DeviceTable& devices = bench.discovery.Devices();
    // The group key is the port's own node. Nodes 41 and 42 share parent 4 and still stay
    // separate, as that parent is not recognised as the maker's.
    const DevNode expectedGroups[] = {31, 41, 42};
    for (std::size_t d = 0; d < 3; ++d) {
        EXPECT_EQ(devices[d].portCount, 1);
        EXPECT_EQ(devices[d].groupDevInst, expectedGroups[d]);
        // A parent of 0 marks a port that was admitted without a maker parent.
        EXPECT_EQ(devices[d].ports[0].parentDevInst, 0u);
    }
    // Each carries its own instance ID, as a USB parent's ports carry the parent's.
    EXPECT_EQ(devices[0].ports[0].deviceInstanceId.View(), "USB\\VID_5E2B&PID_6B22\\0001");
}

TEST(EnumerateDevices, EveryPortCarriesTheInstanceIdOfTheDeviceItIsGroupedUnder) {
    TestBench bench;
    bench.candidates.candidates = {MakerUsbPort(11, 1, 0, "ttyUSB0"),
                                   MakerUsbPort(12, 1, 1, "ttyUSB1")};
    ASSERT_EQ(bench.discovery.EnumerateDevices(), 1u);
    const DeviceRecord& device = bench.discovery.Devices()[0];
    // This is the parent's ID, without an interface part, so both ports of the chip name the same
    // device.
    EXPECT_EQ(device.ports[0].deviceInstanceId.View(), "USB\\VID_5E2B&PID_6B26\\1");
    EXPECT_EQ(device.ports[1].deviceInstanceId.View(), "USB\\VID_5E2B&PID_6B26\\1");
}

// The change is applied to a port that would be listed as it stands, so a row shows the effect of
// that one difference.
struct AdmissionCase {
    const char* name;
    std::function<void(FakeCandidate&)> change;
    bool listed;
};

TEST(EnumerateDevices, AdmitsACandidateOnlyWhenEveryStepHolds) {
    const AdmissionCase cases[] = {
        {"maker parent", [](FakeCandidate&) {}, true},
        {"7D19 anywhere in the own ID",
         [](FakeCandidate& c) {
             // With a foreign parent and a foreign vendor ID, the 7D19 in the serial part is all
             // that can admit the port.
             c.parentInstanceId = "USB\\VID_1A86&PID_7523\\1";
             c.instanceId = "USB\\VID_1A86&PID_7523\\SN7D19";
         },
         true},
        {"lower-case vendor ID",
         [](FakeCandidate& c) {
             c.parentInstanceId = "USB\\VID_5e2b&PID_6B26\\1";
             c.instanceId = "USB\\VID_5e2b&PID_6B26&MI_00\\1";
             // The service is replaced too, as a known one would admit the port and hide that the
             // ID comparison heeds case.
             c.serviceName = "usbserial";
         },
         false},
        {"service QX75SER", [](FakeCandidate& c) { c = ServicePort(11, 1, "QX75SER", "ttyS0"); },
         true},
        {"service QX72SER", [](FakeCandidate& c) { c = ServicePort(11, 1, "QX72SER", "ttyS0"); },
         true},
        {"service QXVBUS", [](FakeCandidate& c) { c = ServicePort(11, 1, "QXVBUS", "ttyS0"); },
         true},
        {"service in other case",
         [](FakeCandidate& c) { c = ServicePort(11, 1, "qx75ser", "ttyS0"); }, false},
        {"service with a suffix",
         [](FakeCandidate& c) { c = ServicePort(11, 1, "QX75SERX", "ttyS0"); }, false},
        {"service unreadable",
         [](FakeCandidate& c) {
             c = ServicePort(11, 1, "QX75SER", "ttyS0");
             // With neither a maker parent nor a readable service name there is nothing left to
             // admit the port.
             c.serviceName.reset();
         },
         false},
        {"own ID unreadable",
         [](FakeCandidate& c) {
             c = ServicePort(11, 1, "QX75SER", "ttyS0");
             // The service alone would qualify, yet a port whose own ID cannot be read is skipped.
             c.instanceId.reset();
         },
         false},
        {"no parent", [](FakeCandidate& c) { c.parent.reset(); }, false},
        {"parent ID unreadable", [](FakeCandidate& c) { c.parentInstanceId.reset(); }, false},
        {"no hardware ID", [](FakeCandidate& c) { c.hasHardwareId = false; }, false},
        {"no friendly name", [](FakeCandidate& c) { c.friendlyName.reset(); }, false},
        {"no port name", [](FakeCandidate& c) { c.portName.reset(); }, false},
    };
    for (const AdmissionCase& admission : cases) {
        SCOPED_TRACE(admission.name);
        TestBench bench;
        FakeCandidate candidate = MakerUsbPort(11, 1, 0, "ttyUSB0");
        admission.change(candidate);
        // A qualifying port behind the candidate shows that a skip goes on with the next index
        // and leaves nothing of the skipped candidate in the list.
        bench.candidates.candidates = {candidate, MakerUsbPort(21, 2, 0, "ttyUSB9")};

        // The port behind the candidate is listed in either case, so it is the last device: index
        // 1 if the candidate was admitted, index 0 if not.
        const std::size_t expected = admission.listed ? 2 : 1;
        ASSERT_EQ(bench.discovery.EnumerateDevices(), expected);
        EXPECT_EQ(bench.discovery.Devices()[expected - 1].ports[0].portName.View(), "ttyUSB9");
        // With one port per device, this index is the first unused entry of the work list. A node
        // of 0 shows that a skipped candidate left nothing there.
        EXPECT_EQ(bench.discovery.Ports()[expected].devInst, 0u);
    }
}

// Four parents with 10 ports each make 40. The first 32 fill the list as 10 + 10 + 10 + 2, which
// leaves 8 to be counted.
TEST(EnumerateDevices, KeepsThirtyTwoPortsAndCountsTheLaterOnes) {
    TestBench bench;
    for (DevNode parent = 1; parent <= 4; ++parent) {
        for (int port = 0; port < 10; ++port) {
            // Keeps the nodes distinct: parent 3 and port 4 give 304.
            const DevNode node = parent * 100 + static_cast<DevNode>(port);
            bench.candidates.candidates.push_back(
                MakerUsbPort(node, parent, port, "ttyUSB" + std::to_string(node)));
        }
    }

    ASSERT_EQ(bench.discovery.EnumerateDevices(), 4u);
    const DeviceTable& devices = bench.discovery.Devices();
    EXPECT_EQ(devices[2].portCount, 10);
    EXPECT_EQ(devices[3].portCount, 2);  // ports 31 and 32; the 33rd is not listed
    EXPECT_EQ(bench.discovery.LastLeftOut().ports, 8u);
    // The fourth device lost ports but is itself listed, so it does not count as left out, and the
    // note below names ports alone.
    EXPECT_EQ(bench.discovery.LastLeftOut().devices, 0u);
    EXPECT_EQ(bench.candidates.setsClosed, 1);
    EXPECT_EQ(LeftOutNote(bench.discovery.LastLeftOut()), "另有8个端口未列出");
}

TEST(EnumerateDevices, IgnoresASeventeenthDeviceAndASeventeenthPort) {
    TestBench bench;
    for (int d = 0; d < 17; ++d)
        bench.AddDevice(kDualChip);
    EXPECT_EQ(bench.discovery.EnumerateDevices(), 16u);
    EXPECT_EQ(bench.discovery.Devices()[15].ports[0].portName.View(), "ttyUSB15");
    EXPECT_EQ(bench.discovery.LastLeftOut().devices, 1u);
    // The port of the omitted device is covered by the device count and is not counted a second
    // time.
    EXPECT_EQ(bench.discovery.LastLeftOut().ports, 0u);
    // One line per listed device; the seventeenth is neither logged nor, as the loop below shows,
    // opened.
    EXPECT_EQ(bench.log.lines.size(), 16u);
    for (const std::string& line : bench.ports.log)
        EXPECT_EQ(line.find("ttyUSB16"), std::string::npos) << line;

    TestBench wide;
    wide.AddDevice(kDualChip, 17);
    // The wide chip uses up the names ttyUSB0 to ttyUSB16, so this device gets ttyUSB17.
    wide.AddDevice(kDualChip, 1);
    ASSERT_EQ(wide.discovery.EnumerateDevices(), 2u);
    const DeviceTable& devices = wide.discovery.Devices();
    EXPECT_EQ(devices[0].portCount, 16);
    EXPECT_EQ(devices[0].ports[15].portName.View(), "ttyUSB15");
    // The chip's 17th port neither lands outside the device nor becomes a device of its own.
    EXPECT_EQ(devices[1].ports[0].portName.View(), "ttyUSB17");
    EXPECT_EQ(wide.discovery.LastLeftOut().ports, 1u);
    EXPECT_EQ(wide.discovery.LastLeftOut().devices, 0u);

    // Twenty multi-port chips: four further devices, their ports counted with them; the
    // counts start afresh with each enumeration.
    TestBench many;
    // Devices alternate between one and two ports, 30 in total. That stays below the 32 of the
    // port list, so the limit of 16 devices is the one that takes effect.
    for (int d = 0; d < 20; ++d)
        many.AddDevice(kDualChip, 1 + d % 2);
    ASSERT_EQ(many.discovery.EnumerateDevices(), 16u);
    EXPECT_EQ(many.discovery.LastLeftOut().devices, 4u);
    EXPECT_EQ(many.discovery.LastLeftOut().ports, 0u);
    EXPECT_EQ(LeftOutNote(many.discovery.LastLeftOut()), "另有4个设备未列出");
    // Three candidates are the one port of the first device and the two of the second, so nothing
    // is left out.
    many.candidates.candidates.resize(3);
    many.discovery.EnumerateDevices();
    EXPECT_FALSE(many.discovery.LastLeftOut().Any());
}

TEST(EnumerateDevices, RewritesOnlyTheGroupingOfTheDevicesFound) {
    TestBench bench;
    bench.AddDevice(kDualChip, 3);
    ASSERT_EQ(bench.discovery.EnumerateDevices(), 1u);
    // Marks both records with bytes that the next run must leave alone, even though the slot is
    // given to a device again.
    bench.discovery.Devices()[0].fullConfig.bytes[7] = 0x77;
    bench.discovery.Devices()[0].compactConfig.bytes[9] = 0x99;

    // The same slot now gets a single-port device; a second slot of an earlier run stays.
    DeviceRecord& stale = bench.discovery.Devices()[5];
    // Slot 5 lies beyond the single device of this bench, so its content can only change if a run
    // touches slots it does not fill.
    stale.portCount = 2;
    stale.ports[0].portName.Assign("ttyOLD");
    const DeviceRecord staleBefore = stale;
    // Cuts the device from three ports to one, while its node and its slot stay the same.
    bench.candidates.candidates.resize(1);
    ASSERT_EQ(bench.discovery.EnumerateDevices(), 1u);

    const DeviceRecord& device = bench.discovery.Devices()[0];
    EXPECT_EQ(device.portCount, 1);
    EXPECT_EQ(device.ports[1].portName.View(), "ttyUSB1");  // beyond portCount: kept
    EXPECT_EQ(device.fullConfig.bytes[7], 0x77);
    EXPECT_EQ(device.compactConfig.bytes[9], 0x99);
    EXPECT_EQ(bench.discovery.Devices()[5].ports[0].portName.View(),
              staleBefore.ports[0].portName.View());
    EXPECT_EQ(bench.discovery.Devices()[5].portCount, 2);
}

TEST(EnumerateDevices, WithoutAnyPortOrSetTheTableIsNotTouched) {
    TestBench bench;
    bench.AddDevice(kDualChip, 2);
    ASSERT_EQ(bench.discovery.EnumerateDevices(), 1u);

    FakeCandidate unlisted = ServicePort(9, 8, "usbserial", "ttyS0");
    bench.candidates.candidates = {unlisted};
    // The count is 0 although slot 0 still shows two ports. A caller has to go by the returned
    // count and not by what the table holds.
    EXPECT_EQ(bench.discovery.EnumerateDevices(), 0u);
    EXPECT_EQ(bench.discovery.Devices()[0].portCount, 2);
    EXPECT_EQ(bench.discovery.Ports()[0].devInst, 0u);  // the work list is cleared every time

    // Failing to get a device set ends the same way as finding no port: a count of 0 and an
    // untouched table.
    bench.candidates.setAvailable = false;
    EXPECT_EQ(bench.discovery.EnumerateDevices(), 0u);
    EXPECT_EQ(bench.discovery.Devices()[0].portCount, 2);
    EXPECT_EQ(bench.discovery.Devices()[0].chip.ChipName(), "QX72");
}

TEST(EnumerateDevices, CutsLongTextsAtTheirFieldCapacity) {
    TestBench bench;
    // Both texts are longer than their fields. They are cut to exactly the capacity, and the port
    // is still listed.
    FakeCandidate candidate = MakerUsbPort(11, 1, 0, std::string(100, 'p'));
    candidate.friendlyName = std::string(200, 'f');
    bench.candidates.candidates = {candidate};

    ASSERT_EQ(bench.discovery.EnumerateDevices(), 1u);
    const PortRecord& port = bench.discovery.Devices()[0].ports[0];
    EXPECT_EQ(port.portName.View(), std::string(kPortNameCapacity, 'p'));
    EXPECT_EQ(port.friendlyName.View(), std::string(kFriendlyNameCapacity, 'f'));
}

TEST(ReadChipProperty, IdentifiesThroughTheFirstPortThatOpens) {
    TestBench bench;
    bench.AddDevice(kDualChip, 3);
    bench.ports.busyPorts = {"ttyUSB0"};

    ASSERT_EQ(bench.discovery.EnumerateDevices(), 1u);
    // A busy port is passed over without a close, since it gave no handle. Once ttyUSB1 has
    // answered, ttyUSB2 is not opened at all.
    EXPECT_EQ(bench.ports.log, (CallLog{"OpenPort ttyUSB0 busy", "OpenPort ttyUSB1",
                                        "ZQPORT_GetChipProperty ttyUSB1", "ClosePort ttyUSB1"}));
    EXPECT_EQ(bench.discovery.Devices()[0].chip.ChipName(), "QX72");
    EXPECT_EQ(bench.ports.OpenHandleCount(), 0u);
}

TEST(ReadChipProperty, AnAllBusyDeviceKeepsItsChipArea) {
    TestBench bench;
    const std::vector<std::string> ports = bench.AddDevice(kDualChip, 2);
    bench.ports.busyPorts = {ports.begin(), ports.end()};

    ASSERT_EQ(bench.discovery.EnumerateDevices(), 1u);
    EXPECT_EQ(bench.discovery.Devices()[0].chip.bytes, ChipProperty{}.bytes);
    // The device is still listed and logged, but the name after the colon is empty because no chip
    // data was read.
    EXPECT_EQ(bench.log.lines, (std::vector<std::string>{"枚举到第0个设备:"}));

    // Identifies the chip once with free ports, so that the failed read below has earlier data it
    // could destroy.
    bench.ports.busyPorts.clear();
    ASSERT_EQ(bench.discovery.EnumerateDevices(), 1u);
    bench.ports.busyPorts = {ports.begin(), ports.end()};
    // Reports the failure through its return value and leaves the chip area as the last successful
    // read filled it.
    EXPECT_FALSE(bench.discovery.ReadChipProperty(bench.discovery.Devices()[0]));
    EXPECT_EQ(bench.discovery.Devices()[0].chip.ChipName(), "QX72");
}

TEST(EnumerateDevices, LogsOneLinePerDeviceWithTheChipNameInUtf8) {
    TestBench bench;
    bench.AddDevice(MakeChipProperty(0x33, "QX71", "V1", 1));
    // The byte 0xC9 is É in Latin-1 and not valid UTF-8 by itself, so the expected log line proves
    // that the name was converted.
    bench.AddDevice(MakeChipProperty(0x60, "QX\xC9", "V2", 1));

    ASSERT_EQ(bench.discovery.EnumerateDevices(), 2u);
    EXPECT_EQ(bench.log.lines,
              (std::vector<std::string>{"枚举到第0个设备:QX71", "枚举到第1个设备:QXÉ"}));
}

}  // namespace
}  // namespace lorvane::testing
