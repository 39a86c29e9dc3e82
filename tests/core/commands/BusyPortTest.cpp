// SPDX-License-Identifier: Apache-2.0
// A device whose ports another program holds: the tree, Read and Write name the ports and their
// holder instead of calling the chip unsupported. A device whose lock another program's command
// kept while it was listed is identified by the next command, or reported busy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commands/ConfigCommands.h"
#include "core/form/InMemoryForm.h"
#include "support/TestBench.h"

namespace lorvane::testing {
namespace {

using namespace ControlIds;

// The form is declared before the commands because members are built in declaration order and the
// commands are given the form. The tests then read the status line from this same form.
struct BusyBench : TestBench {
    InMemoryForm form;
    ConfigCommands commands{form, tree, ports, library};
};

// The moment at which the other program takes the ports: before the tree is built, or after it but
// before the command runs.
enum class BusyWhen { Identification, Read, Write };

struct BusyCase {
    const char* name;
    BusyWhen when;
    // When false, the ports are busy but no holder is recorded, so the texts expect 无法打开 in place
    // of a program and process number.
    bool holderKnown;
    const char* deviceItem;
    const char* status;
};

TEST(BusyPort, IsReportedWithThePortAndItsHolder) {
    const char* const held =
        "ttyUSB0 被占用 (minicom, 进程 1234)，ttyUSB1 被占用 (minicom, 进程 1234)";
    const BusyCase cases[] = {
        // Used to list " FwVer:" and report "芯片不支持配置".
        {"at identification", BusyWhen::Identification, true, held,
         "操作状态:串口打开失败,获取数据失败!ttyUSB0 被占用 (minicom, 进程 1234)，ttyUSB1 被占用 "
         "(minicom, 进程 1234)"},
        {"at identification, holder unknown", BusyWhen::Identification, false,
         "ttyUSB0 无法打开，ttyUSB1 无法打开",
         "操作状态:串口打开失败,获取数据失败!ttyUSB0 无法打开，ttyUSB1 无法打开"},
        {"at a read", BusyWhen::Read, true, "QX62 FwVer:V1",
         "操作状态:串口打开失败,获取数据失败!ttyUSB0 被占用 (minicom, 进程 1234)，ttyUSB1 被占用 "
         "(minicom, 进程 1234)"},
        {"at a write", BusyWhen::Write, true, "QX62 FwVer:V1",
         "操作状态:串口打开失败,获取数据失败!ttyUSB0 被占用 (minicom, 进程 1234)，ttyUSB1 被占用 "
         "(minicom, 进程 1234)"},
    };
    for (const BusyCase& c : cases) {
        SCOPED_TRACE(c.name);
        BusyBench bench;
        bench.AddDefaultChip(MakeChipProperty(0x60, "QX62", "V1", 1), 2);
        // Kept as a lambda because the cases call it at two different points. Captures by
        // reference, so it changes this round's bench and follows this round's case.
        const auto hold = [&] {
            bench.ports.busyPorts = {"ttyUSB0", "ttyUSB1"};
            if (c.holderKnown) {
                for (const char* port : {"ttyUSB0", "ttyUSB1"})
                    bench.ports.holders[port] = PortHolder{"minicom", 1234};
            }
        };
        // Taking the ports before the rebuild means the chip is never identified, so the tree item
        // carries the port report instead of a name and version.
        if (c.when == BusyWhen::Identification)
            hold();
        bench.tree.RefreshDeviceTree();
        const std::vector<TreeItem> devices = bench.view.Children(bench.view.UsbRoot());
        // The next checks index devices[0], so the test has to stop here if the list is empty.
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_EQ(bench.view.Text(devices[0]), c.deviceItem);
        // The item still lists its ports.
        EXPECT_EQ(bench.view.Children(devices[0]).size(), 2u);
        // Here the device is already identified and its item reads "QX62 FwVer:V1"; only the
        // command that follows runs into the busy ports.
        if (c.when != BusyWhen::Identification)
            hold();
        // The identification case goes through the read command as well, since only Write selects
        // OnWriteConfig.
        const CommandResult result = c.when == BusyWhen::Write ? bench.commands.OnWriteConfig()
                                                               : bench.commands.OnReadConfig();
        EXPECT_EQ(result.outcome, Outcome::PortOpenFailed);
        EXPECT_EQ(bench.form.Text(kStatusLine), c.status);
    }
}

// The device is first listed normally, then listed again under a lock, and only then does a
// command run. The lock is either gone by that time or still held, which decides the expected
// outcome.
TEST(BusyPort, ADeviceLockedWhileListedIsIdentifiedByTheNextCommandOrReportedBusy) {
    struct Case {
        const char* name;
        bool stillLocked;
        bool write;
        Outcome outcome;
        const char* status;
    };
    const Case cases[] = {
        {"read, freed meanwhile", false, false, Outcome::ReadSucceeded, "操作状态:读取配置成功"},
        {"write, freed meanwhile", false, true, Outcome::WriteSucceeded, "操作状态:写入配置成功"},
        {"still locked", true, false, Outcome::DeviceBusy, "操作状态:设备正忙,请稍后重试!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusyBench bench;
        bench.AddDefaultChip(MakeChipProperty(0x60, "QX62", "V1", 1), 2);
        bench.tree.RefreshDeviceTree();
        // Copied into a string of its own, so the id does not depend on the device list, which is
        // rebuilt below.
        const std::string device(bench.tree.Devices()[0].InstanceId());
        // Another program's command holds the device while the devices are listed again.
        bench.ports.busyDevices = {device};
        bench.tree.RefreshDeviceTree();
        // Without an unidentified device the rest would only exercise an ordinary read or write,
        // so the test ends here.
        ASSERT_FALSE(bench.tree.Devices()[0].identified);
        const std::vector<TreeItem> items = bench.view.Children(bench.view.UsbRoot());
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(bench.view.Text(items[0]), "设备正忙,请稍后重试!");
        // No rebuild follows the release, so a success below shows that the command itself
        // identified the device.
        if (!c.stillLocked)
            bench.ports.busyDevices.clear();

        const CommandResult result =
            c.write ? bench.commands.OnWriteConfig() : bench.commands.OnReadConfig();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(bench.form.Text(kStatusLine), c.status);
    }
}

}  // namespace
}  // namespace lorvane::testing
