// SPDX-License-Identifier: Apache-2.0
// The device tree model over the in-memory tree: rebuild, selection query and hot-plug filter.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/TestBench.h"

namespace lorvane::testing {
namespace {

// A bench whose read command records the device index that each selection change saw.
struct TreeBench : TestBench {
    // The lambda asks the tree itself for the selection, so GetSelectedDevice must already answer
    // for the new selection when the command runs. A failed query is recorded as an empty
    // optional, and the fixed ReadSucceeded outcome is what RefreshDeviceTree hands back after a
    // read.
    TreeBench() {
        tree.SetReadCommand([this] {
            std::uint8_t device = 0;
            reads.push_back(tree.GetSelectedDevice(&device) ? std::optional<int>(device)
                                                            : std::nullopt);
            return CommandResult{Outcome::ReadSucceeded};
        });
    }
    // Oldest read first. The tests compare the whole vector or its size, so a surplus read fails
    // them just as a missing one does.
    std::vector<std::optional<int>> reads;
};

TEST(RefreshDeviceTree, ListsThreeDevicesWithTheirPortsAndReadsTheLast) {
    TreeBench bench;
    // AddDevice takes the number of ports as its second argument, one when left out. The port
    // names count on across devices: ttyUSB0 for the first, ttyUSB1 and ttyUSB2 for the second,
    // ttyUSB3 to ttyUSB5 for the third.
    bench.AddDevice(MakeChipProperty(0x33, "QX71", "V1.0", 1));
    bench.AddDevice(MakeChipProperty(0x60, "QX72", "V2.1", 1), 2);
    bench.AddDevice(MakeChipProperty(0xE1, "QX78", "V3.0", 1), 3);

    bench.tree.RefreshDeviceTree();
    // The asterisk marks the selected item, here the device listed last.
    EXPECT_EQ(bench.view.Listing(),
              "ZOQ USB=>SerialPort\n"
              "  QX71 FwVer:V1.0\n"
              "    USB Serial (ttyUSB0)\n"
              "  QX72 FwVer:V2.1\n"
              "    USB Serial (ttyUSB1)\n"
              "    USB Serial (ttyUSB2)\n"
              "  * QX78 FwVer:V3.0\n"
              "    USB Serial (ttyUSB3)\n"
              "    USB Serial (ttyUSB4)\n"
              "    USB Serial (ttyUSB5)\n"
              "ZOQ BLE=>SerialPort\n");
    EXPECT_TRUE(bench.view.Expanded(bench.view.ItemAt({0})));
    for (std::size_t d = 0; d < 3; ++d)
        EXPECT_TRUE(bench.view.Expanded(bench.view.ItemAt({0, d})));
    // Filling the tree with three devices must cause a single read, of zero-based index 2, and not
    // one for each item inserted.
    EXPECT_EQ(bench.reads, (std::vector<std::optional<int>>{2}));
}

TEST(RefreshDeviceTree, WithoutDevicesSelectsTheUsbRoot) {
    TreeBench bench;
    bench.tree.RefreshDeviceTree();
    EXPECT_EQ(bench.view.Listing(), "* ZOQ USB=>SerialPort\nZOQ BLE=>SerialPort\n");
    // The read command runs even with no device listed. The USB root is selected then,
    // GetSelectedDevice fails and the empty optional is recorded.
    EXPECT_EQ(bench.reads, (std::vector<std::optional<int>>{std::nullopt}));
}

TEST(RefreshDeviceTree, ShowsLatin1ChipTextsAsUtf8AndTheSystemsUtf8PortNamesAsTheyStand) {
    TreeBench bench;
    const std::string fullName(32, 'N');
    // Byte 0xB2 is the superscript two in Latin-1. It is no valid UTF-8 by itself, so the view has
    // to receive the two bytes C2 B2 instead.
    ChipProperty chip = MakeChipProperty(0x60, fullName, "V\xB2", 1);
    // The name fills its field without a zero; the byte after it starts the firmware version.
    bench.AddDevice(chip);
    // The same chip again becomes a second device whose port is candidate 1, which gives the test
    // a second port name to set.
    bench.AddDevice(chip);
    // The system's names are UTF-8 already: converting them again gave "Port Ã©".
    bench.candidates.candidates[0].friendlyName = "Port é 串口 (ttyUSB0)";
    // 126 ASCII bytes and a 3-byte character: the 127-byte field ends before the character.
    bench.candidates.candidates[1].friendlyName = std::string(126, 'x') + "口";

    bench.tree.RefreshDeviceTree();
    // Exactly 32 characters of the name may appear. Reading on to a zero byte would pull the
    // version text into the name.
    EXPECT_EQ(bench.view.Text(bench.view.ItemAt({0, 0})), fullName + " FwVer:V²");
    EXPECT_EQ(bench.view.Text(bench.view.ItemAt({0, 0, 0})), "Port é 串口 (ttyUSB0)");
    // 126 + 3 = 129 bytes do not fit in 127. A plain cut at 127 would keep the first byte of the
    // character and leave broken UTF-8, so the whole character is dropped.
    EXPECT_EQ(bench.view.Text(bench.view.ItemAt({0, 1, 0})), std::string(126, 'x'));
}

TEST(GetSelectedDevice, GivesTheDeviceOfADeviceOrPortItemAndFailsElsewhere) {
    TreeBench bench;
    bench.AddDevice(MakeChipProperty(0x33, "QX71", "V1", 1));
    bench.AddDevice(MakeChipProperty(0xD1, "QX74", "V1", 1), 4);
    // The rebuild has to come before the case table, because ItemAt looks up the items that it
    // inserted.
    bench.tree.RefreshDeviceTree();

    struct SelectionCase {
        const char* name;
        TreeItem item;
        std::optional<int> device;
    };
    const SelectionCase cases[] = {
        {"device item 1", bench.view.ItemAt({0, 1}), 1},
        {"third port of device 1", bench.view.ItemAt({0, 1, 2}), 1},
        {"port of device 0", bench.view.ItemAt({0, 0, 0}), 0},
        {"device item 0", bench.view.ItemAt({0, 0}), 0},
        {"USB root", bench.view.ItemAt({0}), std::nullopt},
        {"BLE root", bench.view.ItemAt({1}), std::nullopt},
        {"nothing", kNullTreeItem, std::nullopt},
    };
    for (const SelectionCase& selection : cases) {
        SCOPED_TRACE(selection.name);
        bench.view.SelectItem(selection.item);
        // 0xAA is none of the expected indexes, so it shows whether the call wrote to its output.
        std::uint8_t device = 0xAA;
        EXPECT_EQ(bench.tree.GetSelectedDevice(&device), selection.device.has_value());
        EXPECT_EQ(device, selection.device ? *selection.device : 0xAA);  // untouched on failure
        // The output pointer is optional: with null the call still reports whether a device is
        // selected.
        EXPECT_EQ(bench.tree.GetSelectedDevice(nullptr), selection.device.has_value());
    }
}

// The commands index the 16-entry device table with the selected device; a device item beyond it
// (the rebuild never lists one) is no valid selection.
TEST(GetSelectedDevice, FailsForADeviceItemBeyondTheDeviceTable) {
    TreeBench bench;
    bench.tree.RefreshDeviceTree();
    const TreeItem usbRoot = bench.view.ItemAt({0});
    // The bound is inclusive on purpose. With 16 table entries the loop inserts items 0 to 16, so
    // the last one lies just past the table. They go straight into the view, since no device was
    // added to the bench.
    for (std::size_t d = 0; d <= kDeviceTableSize; ++d) {
        const TreeItem device = bench.view.InsertItem(usbRoot, "device " + std::to_string(d));
        bench.view.InsertItem(device, "port");
    }

    struct SelectionCase {
        TreeItem item;
        std::optional<int> device;
    };
    // Both sides of the limit are tried: index 15 is still valid, index 16 is not, and a port
    // below item 16 fails along with its parent.
    const SelectionCase cases[] = {
        {bench.view.ItemAt({0, kDeviceTableSize - 1}), kDeviceTableSize - 1},
        {bench.view.ItemAt({0, kDeviceTableSize}), std::nullopt},
        {bench.view.ItemAt({0, kDeviceTableSize, 0}), std::nullopt},
    };
    for (const SelectionCase& selection : cases) {
        bench.view.SelectItem(selection.item);
        std::uint8_t device = 0xAA;
        EXPECT_EQ(bench.tree.GetSelectedDevice(&device), selection.device.has_value());
        EXPECT_EQ(device, selection.device ? *selection.device : 0xAA);
    }
}

TEST(GetTreeItemPath, CountsParentStepsAndSiblingPositions) {
    TreeBench bench;
    bench.AddDevice(MakeChipProperty(0x33, "QX71", "V1", 1));
    bench.AddDevice(MakeChipProperty(0xD1, "QX74", "V1", 1), 4);
    bench.tree.RefreshDeviceTree();

    TreeItemPath path;
    // The fourth port of the second device is two parent steps below its root, hence depth 2. The
    // positions run from the root downwards, each counted from zero among its siblings: 0, 1, 3.
    ASSERT_TRUE(bench.tree.GetTreeItemPath(bench.view.ItemAt({0, 1, 3}), &path));
    EXPECT_EQ(path.depth, 2u);
    EXPECT_EQ(path.positions[0], 0);
    EXPECT_EQ(path.positions[1], 1);
    EXPECT_EQ(path.positions[2], 3);

    // The same path object is used again. Its positions[1] held 1 from the call before, so the
    // zero expected below proves that entries past the depth are cleared.
    ASSERT_TRUE(bench.tree.GetTreeItemPath(bench.view.ItemAt({1}), &path));
    EXPECT_EQ(path.depth, 0u);
    EXPECT_EQ(path.positions[1], 0);
    // A null path is accepted for an existing item, while the null item fails even with a path to
    // fill.
    EXPECT_TRUE(bench.tree.GetTreeItemPath(bench.view.ItemAt({0, 1}), nullptr));
    EXPECT_FALSE(bench.tree.GetTreeItemPath(kNullTreeItem, &path));
}

TEST(OnDeviceChange, RebuildsOnlyForMakerInterfacesOnArrivalAndRemoval) {
    const std::string makerName =
        "\\\\?\\USB#VID_5E2B&PID_6B26#0001#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";
    const std::string secondMakerName =
        "\\\\?\\USB#VID_7D19&PID_0001#0002#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";
    const std::string otherName =
        "\\\\?\\USB#VID_1A86&PID_7523#0003#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";
    // Differs from makerName in the case of the vendor digits and in the instance number, so its
    // refusal shows that the vendor match is case-sensitive.
    const std::string lowerName =
        "\\\\?\\USB#VID_5e2b&PID_6B26#0004#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";
    struct ChangeCase {
        const char* name;
        std::uint32_t eventCode;
        std::optional<DeviceBroadcast> data;
        // The return value does not tell whether the tree was rebuilt: an event of another kind or
        // another broadcast type gives true with the tree left alone, another vendor's interface
        // gives false.
        bool result;
        bool rebuilt;
        // An arrival sleeps once, for 100, while a removal rebuilds without sleeping.
        std::vector<int> sleeps;
    };
    const ChangeCase cases[] = {
        {"no data", kDeviceArrival, std::nullopt, false, false, {}},
        {"device nodes changed, no arrival awaited",
         kDeviceNodesChanged,
         std::nullopt,
         false,
         false,
         {}},
        {"not a device interface", kDeviceArrival, DeviceBroadcast{3, makerName}, true, false, {}},
        {"other vendor", kDeviceArrival, DeviceBroadcast{5, otherName}, false, false, {}},
        {"vendor in lower case",
         kDeviceRemoveComplete,
         DeviceBroadcast{5, lowerName},
         false,
         false,
         {}},
        {"arrival", kDeviceArrival, DeviceBroadcast{5, makerName}, true, true, {100}},
        {"removal", kDeviceRemoveComplete, DeviceBroadcast{5, secondMakerName}, true, true, {}},
        {"other event", 0x8003, DeviceBroadcast{5, makerName}, true, false, {}},
    };
    for (const ChangeCase& change : cases) {
        SCOPED_TRACE(change.name);
        TreeBench bench;
        bench.AddDevice(MakeChipProperty(0x33, "QX71", "V1", 1));
        const DeviceBroadcast* data = change.data ? &*change.data : nullptr;
        EXPECT_EQ(bench.tree.OnDeviceChange(change.eventCode, data), change.result);
        EXPECT_EQ(bench.candidates.setsOpened, change.rebuilt ? 1 : 0);
        // The bench was never refreshed before the event, so its view starts without roots. Two
        // roots mean that the event rebuilt the tree, none that it did not.
        EXPECT_EQ(bench.view.Roots().size(), change.rebuilt ? 2u : 0u);
        EXPECT_EQ(bench.sleeper.sleeps, change.sleeps);
    }
}

// A chip's ports may come after its USB device (its driver being installed, a bus driver adding
// them): the tree looks again until they are listed, the general device-nodes-changed event
// looking at once.
TEST(OnDeviceChange, AnArrivalWhosePortsComeLaterIsListedWhenTheyCome) {
    TreeBench bench;
    bench.AddDevice(MakeChipProperty(0x33, "QX71", "V1", 1));
    bench.AddDevice(MakeChipProperty(0x60, "QX72", "V2", 1));
    // The second chip's USB device (node 102) is there, its port not yet.
    const FakeCandidate latePort = bench.candidates.candidates.back();
    // Only the port entry is taken out, after the copy above was made, so that the same port can
    // be put back later.
    bench.candidates.candidates.pop_back();
    // The instance part 102 names the second chip's USB device. Listing the first chip alone
    // therefore does not end the wait.
    const DeviceBroadcast arrival{
        5, "\\\\?\\USB#VID_5E2B&PID_6B26#102#{A5DCBF10-6530-11D2-901F-00C04FB951ED}"};

    // The arrival rebuilds at once with what is there, which reads device 0, and the wait goes on
    // because the new chip is not listed yet.
    EXPECT_TRUE(bench.tree.OnDeviceChange(kDeviceArrival, &arrival));
    EXPECT_EQ(bench.reads, (std::vector<std::optional<int>>{0}));
    EXPECT_TRUE(bench.tree.ArrivalAwaited());

    // A look that finds nothing new leaves the tree and the form alone.
    bench.tree.OnArrivalLook();
    EXPECT_EQ(bench.view.Roots().size(), 2u);
    EXPECT_EQ(bench.reads.size(), 1u);
    EXPECT_TRUE(bench.tree.ArrivalAwaited());

    bench.candidates.candidates.push_back(latePort);
    // The result is false although this event does rebuild the tree; the listing and the second
    // read below are the evidence.
    EXPECT_FALSE(bench.tree.OnDeviceChange(kDeviceNodesChanged, nullptr));
    EXPECT_EQ(bench.view.Text(bench.view.ItemAt({0, 1})), "QX72 FwVer:V2");
    EXPECT_EQ(bench.reads, (std::vector<std::optional<int>>{0, 1}));
    EXPECT_FALSE(bench.tree.ArrivalAwaited());

    // Nothing is awaited any more: neither a look nor the event enumerates.
    const int sets = bench.candidates.setsOpened;
    bench.tree.OnArrivalLook();
    bench.tree.OnDeviceChange(kDeviceNodesChanged, nullptr);
    EXPECT_EQ(bench.candidates.setsOpened, sets);
}

TEST(OnDeviceChange, TheWaitForAnArrivalEndsWithItsRemovalOrItsLastLook) {
    // Neither bench gets a device, so no look can find instance 100 and the wait has to end in
    // another way.
    const DeviceBroadcast device{
        5, "\\\\?\\USB#VID_5E2B&PID_6B26#100#{A5DCBF10-6530-11D2-901F-00C04FB951ED}"};
    TreeBench removed;
    EXPECT_TRUE(removed.tree.OnDeviceChange(kDeviceArrival, &device));
    EXPECT_TRUE(removed.tree.ArrivalAwaited());
    EXPECT_TRUE(removed.tree.OnDeviceChange(kDeviceRemoveComplete, &device));
    EXPECT_FALSE(removed.tree.ArrivalAwaited());

    TreeBench neverCame;
    neverCame.tree.OnDeviceChange(kDeviceArrival, &device);
    // The looks are limited: after exactly kArrivalLooks fruitless ones the tree gives up waiting.
    for (int look = 0; look < kArrivalLooks; ++look)
        neverCame.tree.OnArrivalLook();
    EXPECT_FALSE(neverCame.tree.ArrivalAwaited());
    // One rebuild for the arrival, none for the looks that found nothing.
    EXPECT_EQ(neverCame.reads.size(), 1u);
}

TEST(OnRefreshDevices, RebuildsFromAFreshEnumeration) {
    TreeBench bench;
    bench.AddDevice(MakeChipProperty(0x33, "QX71", "V1", 1));
    bench.tree.RefreshDeviceTree();
    bench.AddDevice(MakeChipProperty(0x60, "QX72", "V1", 1));

    bench.tree.OnRefreshDevices();
    EXPECT_EQ(bench.view.Children(bench.view.ItemAt({0})).size(), 2u);
    // Each rebuild selects and reads the last device: index 0 while there was one, index 1 once
    // there are two.
    EXPECT_EQ(bench.reads, (std::vector<std::optional<int>>{0, 1}));
}

TEST(RefreshDeviceTree, WhileTheFormHoldsEditsKeepsTheSelectedDeviceWithoutARead) {
    struct KeepCase {
        const char* name;
        bool edited;
        bool selectedDeviceLeaves;
        // ListChanged stands for a rebuild that kept the selection and skipped the read.
        // ReadSucceeded comes from the bench's read command.
        Outcome outcome;
        // The device item selected afterwards, by its text.
        const char* selected;
    };
    const KeepCase cases[] = {
        {"edits, the device stays", true, false, Outcome::ListChanged, "QX71 FwVer:V1"},
        {"edits, the device is gone", true, true, Outcome::ReadSucceeded, "QX78 FwVer:V3"},
        {"no edits", false, false, Outcome::ReadSucceeded, "QX78 FwVer:V3"},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        TreeBench bench;
        bench.AddDevice(MakeChipProperty(0x33, "QX71", "V1", 1));
        bench.AddDevice(MakeChipProperty(0x60, "QX72", "V2", 1), 2);
        int kept = 0;
        // The first callback tells the tree whether the form holds edits; the second runs when the
        // selection is kept, and is counted here.
        bench.tree.SetFormKeeping([&c] { return c.edited; }, [&kept] { ++kept; });
        bench.tree.RefreshDeviceTree();
        // The first rebuild left the last device selected. Moving to device 0 makes a kept
        // selection differ from the default one.
        bench.view.SelectDevice(0);
        // Reads made so far are forgotten, so the last check sees those of the second rebuild
        // alone.
        bench.reads.clear();

        // Another chip arrives (it is listed last); the selected one may leave at the same time.
        bench.AddDevice(MakeChipProperty(0xE1, "QX78", "V3", 1));
        // The first chip has one port, so erasing one candidate removes the whole device.
        if (c.selectedDeviceLeaves)
            bench.candidates.candidates.erase(bench.candidates.candidates.begin());
        EXPECT_EQ(bench.tree.RefreshDeviceTree().outcome, c.outcome);
        // With the first chip gone, QX72 moves up to index 0, yet QX78 is expected: the old
        // selection is not matched by its position.
        EXPECT_EQ(bench.view.Text(bench.view.SelectedItem()), c.selected);
        EXPECT_EQ(kept, c.outcome == Outcome::ListChanged ? 1 : 0);
        EXPECT_EQ(bench.reads.empty(), c.outcome == Outcome::ListChanged);
    }
}

}  // namespace
}  // namespace lorvane::testing
