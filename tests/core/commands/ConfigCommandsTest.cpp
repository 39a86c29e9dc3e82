// SPDX-License-Identifier: Apache-2.0
// The Read, Write and Restore-defaults commands and configuration access, over the bench of fake
// chips, the in-memory tree and the in-memory form.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/commands/ConfigCommands.h"
#include "core/family/DefaultConfig.h"
#include "core/form/FormMapping.h"
#include "core/form/InMemoryForm.h"
#include "core/record/StringBlock.h"
#include "support/TestBench.h"

namespace lorvane::testing {
namespace {

using namespace ControlIds;

// The form comes first because the commands are constructed with it. The helpers below read the
// state that a command leaves in the form.
struct ConfigBench : TestBench {
    InMemoryForm form;
    ConfigCommands commands{form, tree, ports, library};

    // A device of one chip whose configuration memory holds `record`.
    template <typename Record>
    FakeChip& AddConfiguredDevice(const ChipProperty& chip, const Record& record,
                                  std::size_t portCount = 1) {
        // A device may have several ports that lead to the same chip, so looking the chip up by
        // the first port is enough.
        FakeChip& fake = *library.ChipOf(AddDevice(chip, portCount).front());
        // Replaces the whole memory, so its size becomes that of the record type: a compact record
        // leaves a shorter memory than a full one.
        fake.memory.assign(record.bytes.begin(), record.bytes.end());
        return fake;
    }
    bool ButtonsEnabled() const {
        return form.Enabled(kReadButton) && form.Enabled(kWriteButton) &&
               form.Enabled(kGenerateDriverButton);
    }
    // Not the negation of ButtonsEnabled: if just one of the three buttons differs, both functions
    // return false and either expectation fails.
    bool ButtonsDisabled() const {
        return !form.Enabled(kReadButton) && !form.Enabled(kWriteButton) &&
               !form.Enabled(kGenerateDriverButton);
    }
    std::string Status() const { return form.Text(kStatusLine); }
};

// No port stays open, m_portHandle is back at -1, and every port that entered configuration mode
// left it right before it was closed.
void ExpectPortReleased(const ConfigBench& bench) {
    // The handle kept by the commands and the open handles counted by the fake ports are checked
    // separately, because resetting one does not prove that the other was closed.
    EXPECT_EQ(bench.commands.PortHandleInUse(), kInvalidPortHandle);
    EXPECT_EQ(bench.ports.OpenHandleCount(), 0u);
    const CallLog& log = bench.ports.log;
    const std::string enter = "ZQPORT_EnterConfigMode ";
    // Walks the log and checks each session on its own, since one test may open the same port many
    // times.
    for (std::size_t i = 0; i < log.size(); ++i) {
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        if (log[i].rfind(enter, 0) != 0)
            continue;
        const std::string port = log[i].substr(enter.size());
        // The search starts at the entry's own position, so a close from an earlier session on the
        // same port cannot be mistaken for this one.
        const auto close =
            std::find(log.begin() + static_cast<long>(i), log.end(), "ClosePort " + port);
        // Guards the dereference in the next line. It leaves only this helper; the calling test
        // goes on.
        ASSERT_NE(close, log.end()) << port << " never closed";
        // close - 1 is always a valid entry, because the enter call at i stands before the close.
        EXPECT_EQ(*(close - 1), "ZQPORT_ExitConfigMode " + port);
    }
}

// The defaults are built first and then changed, so the vendor id and the marker byte are not
// overwritten. Tests recognise the chip by its vendor id.
ConfigRecord FullRecord(std::uint8_t chipType, std::uint16_t vendorId) {
    ConfigRecord record;
    BuildDefaultConfig(chipType, record);
    record.SetWord(ConfigField::VendorId, vendorId);
    record.bytes[12] = 0x5A;  // a byte the form does not cover
    return record;
}

// Starts from the 0x20 defaults even when the record goes into a 0x10 chip, a type for which
// restoring defaults is expected to fail.
CompactConfigRecord CompactRecord(std::uint16_t vendorId) {
    CompactConfigRecord record;
    BuildDefaultConfig(0x20, record);
    record.SetWord(ConfigField::VendorId, vendorId);
    record.bytes[25] = 0xA5;  // never changed by the program
    return record;
}

// The devices have 1, 2 and 3 ports, numbered in the order they are added: ttyUSB0, then ttyUSB1
// and 2, then ttyUSB3 to 5. The last device's first port is therefore ttyUSB3, and with that one
// busy the read has to go through ttyUSB4.
TEST(OnReadConfig, RebuildReadsTheLastOfThreeDevicesThroughItsFirstFreePort) {
    ConfigBench bench;
    bench.AddConfiguredDevice(MakeChipProperty(0x33, "QX71", "V1", 1), FullRecord(0x33, 0x1111));
    bench.AddConfiguredDevice(MakeChipProperty(0x60, "QX72", "V1", 1), FullRecord(0x60, 0x2222), 2);
    bench.AddConfiguredDevice(MakeChipProperty(0xE1, "QX78", "V1", 1), FullRecord(0xE1, 0x3333), 3);
    bench.ports.busyPorts = {"ttyUSB3"};

    bench.tree.RefreshDeviceTree();
    const CallLog& log = bench.ports.log;
    // Without six entries the iterator arithmetic below would step before the start of the log.
    ASSERT_GE(log.size(), 6u);
    // Only the tail is compared, because listing the devices adds calls of its own ahead of the
    // read.
    EXPECT_EQ(CallLog(log.end() - 6, log.end()),
              (CallLog{"OpenPort ttyUSB3 busy", "OpenPort ttyUSB4",
                       "ZQPORT_EnterConfigMode ttyUSB4", "QX78_ReadDevConfig ttyUSB4 120",
                       "ZQPORT_ExitConfigMode ttyUSB4", "ClosePort ttyUSB4"}));
    EXPECT_EQ(bench.form.Text(kVidEdit), "3333");
    EXPECT_EQ(bench.form.Text(kProductEdit), "USB2.0 Oct Serial");
    EXPECT_EQ(bench.Status(), "操作状态:读取配置成功");
    EXPECT_TRUE(bench.ButtonsEnabled());
    // The record kept for the device has to match the chip completely, including byte 12, which
    // the form cannot show.
    EXPECT_EQ(bench.discovery.Devices()[2].fullConfig, FullRecord(0xE1, 0x3333));
    ExpectPortReleased(bench);
}

struct FamilyCase {
    std::uint8_t chipType;
    const char* readCall;
    const char* writeCall;
};

// Each family is read by the rebuild, changed in the form, written and read back. Both calls must
// use the family's function and record length throughout.
TEST(ConfigCommands, ReadAndWriteUseTheFamilysLayoutAndFunctions) {
    const FamilyCase cases[] = {
        {0x10, "ZQPORT_ReadDevConfig ttyUSB0 64", "ZQPORT_WriteDevConfig ttyUSB0 64"},
        {0x20, "ZQPORT_ReadDevConfig ttyUSB0 64", "ZQPORT_WriteDevConfig ttyUSB0 64"},
        {0x60, "ZQPORT_ReadDevConfig ttyUSB0 120", "ZQPORT_WriteDevConfig ttyUSB0 120"},
        {0xE1, "QX78_ReadDevConfig ttyUSB0 120", "QX78_WriteDevConfig ttyUSB0 120"},
    };
    for (const FamilyCase& family : cases) {
        SCOPED_TRACE(family.chipType);
        ConfigBench bench;
        const ChipProperty chip = MakeChipProperty(family.chipType, "QX", "V1", 1);
        // Splits the rows of this table: 0x10 and 0x20 get the 64-byte record, 0x60 and 0xE1 the
        // 120-byte one.
        const bool compact = family.chipType < 0x30;
        // The two branches store different record types but return the same FakeChip reference, so
        // the checks on memory below are shared.
        FakeChip& fake = compact ? bench.AddConfiguredDevice(chip, CompactRecord(0x1234), 2)
                                 : bench.AddConfiguredDevice(chip, FullRecord(0x60, 0x1234), 2);
        bench.ports.busyPorts = {"ttyUSB1"};  // the port a selection may point at plays no part

        bench.tree.RefreshDeviceTree();
        // Searched for instead of compared at a fixed position, since the rebuild logs other calls
        // as well.
        EXPECT_NE(std::find(bench.ports.log.begin(), bench.ports.log.end(), family.readCall),
                  bench.ports.log.end());
        EXPECT_EQ(bench.form.Text(kVidEdit), "1234");

        bench.form.TypeText(kVidEdit, "ABCD");
        // Selecting the second port reads the device again and refills the form, so the text typed
        // before is lost and has to be typed once more. That port is the busy one, yet the write
        // below still uses ttyUSB0.
        bench.view.SelectPort(0, 1);  // reads again
        bench.form.TypeText(kVidEdit, "ABCD");
        // Cleared so that the exact comparison below sees the write command's calls and nothing
        // from the rebuild or the selection.
        bench.ports.log.clear();
        bench.commands.OnWriteConfig();
        // The write, then the read-back in a session of its own.
        EXPECT_EQ(bench.ports.log,
                  (CallLog{"OpenPort ttyUSB0", "ZQPORT_EnterConfigMode ttyUSB0", family.writeCall,
                           "ZQPORT_ExitConfigMode ttyUSB0", "ClosePort ttyUSB0", "OpenPort ttyUSB0",
                           "ZQPORT_EnterConfigMode ttyUSB0", family.readCall,
                           "ZQPORT_ExitConfigMode ttyUSB0", "ClosePort ttyUSB0"}));
        EXPECT_EQ(bench.Status(), "操作状态:写入配置成功");
        EXPECT_TRUE(bench.ButtonsEnabled());
        // The vendor id is stored low byte first: 0xABCD puts 0xCD in byte 4 and 0xAB in byte 5.
        EXPECT_EQ(fake.memory[4], 0xCD);
        EXPECT_EQ(fake.memory[5], 0xAB);
        // Bytes the form does not cover go back as the read left them.
        EXPECT_EQ(fake.memory[compact ? 25 : 12], compact ? 0xA5 : 0x5A);
        ExpectPortReleased(bench);
    }
}

// Read and write return without touching a port, the form or the status line, which stays at 就绪.
// Restoring defaults does report a failure.
TEST(ConfigCommands, AChipTypeOutsideTheTableIsNeitherReadNorWritten) {
    ConfigBench bench;
    bench.AddDevice(MakeChipProperty(0x00, "QX70", "V1", 1));
    bench.tree.RefreshDeviceTree();
    // Dropping the calls made while listing lets an empty log prove that neither command reached a
    // port.
    bench.ports.log.clear();

    bench.form.TypeText(kVidEdit, "1234");
    bench.commands.OnWriteConfig();
    bench.commands.OnReadConfig();
    EXPECT_TRUE(bench.ports.log.empty());
    EXPECT_EQ(bench.Status(), "操作状态:就绪");
    // Still the typed text, so the read did not clear or refill the form.
    EXPECT_EQ(bench.form.Text(kVidEdit), "1234");
    EXPECT_TRUE(bench.ButtonsEnabled());

    bench.commands.OnRestoreDefaults();
    EXPECT_EQ(bench.Status(), "操作状态:加载默认配置值失败");
}

// The rebuild reports the refusal first; write and restore must then give the same message, with
// the buttons still disabled and no port opened.
TEST(ConfigCommands, AChipWithoutConfigurationSupportIsRefusedByAllThreeCommands) {
    struct UnsupportedCase {
        const char* name;
        bool portsBusy;
        const char* status;
    };
    const UnsupportedCase cases[] = {
        {"Latin-1 name", false, "操作状态:QXÉ芯片不支持配置"},
        // Never identified: the ports that did not open are named, not an unsupported chip.
        {"all ports busy at the first start", true,
         "操作状态:串口打开失败,获取数据失败!ttyUSB0 无法打开，ttyUSB1 无法打开"},
    };
    for (const UnsupportedCase& unsupported : cases) {
        SCOPED_TRACE(unsupported.name);
        ConfigBench bench;
        // 0xC9 is É in Latin-1. The expected status shows it as proper UTF-8 text, so the name has
        // to be converted on its way to the form.
        const std::vector<std::string> ports =
            bench.AddDevice(MakeChipProperty(0x60, "QX\xC9", "V1", 0), 2);
        if (unsupported.portsBusy)
            bench.ports.busyPorts = {ports.begin(), ports.end()};
        bench.tree.RefreshDeviceTree();
        EXPECT_EQ(bench.Status(), unsupported.status);
        EXPECT_TRUE(bench.ButtonsDisabled());

        // The ports are free again, but no rebuild follows. Write and restore are still expected
        // to repeat the report from the listing and to open nothing.
        bench.ports.busyPorts.clear();
        bench.ports.log.clear();
        // Emptied before each command, so a message left by the previous one cannot satisfy the
        // check.
        bench.form.SetText(kStatusLine, "");
        bench.commands.OnWriteConfig();
        EXPECT_EQ(bench.Status(), unsupported.status);
        EXPECT_TRUE(bench.ButtonsDisabled());
        bench.form.SetText(kStatusLine, "");
        bench.commands.OnRestoreDefaults();
        EXPECT_EQ(bench.Status(), unsupported.status);
        // No record was ever shown, and restoring defaults must not fill the form for a refused
        // chip either.
        EXPECT_EQ(bench.form.Text(kVidEdit), "");
        EXPECT_TRUE(bench.ports.log.empty());
    }
}

// The first device decides which empty record is dumped. The second one is the device selected
// before and after, which shows that the form is cleared and then filled again.
TEST(OnReadConfig, ARootSelectionClearsTheFormInDeviceZerosLayoutAndDisablesTheButtons) {
    struct RootCase {
        std::uint8_t firstChipType;
        std::string emptyDump;
    };
    // An all-zero record of each layout; the two differ in length, so the dump text reveals which
    // layout was used.
    const RootCase cases[] = {
        {0x60, HexDumpText(ConfigRecord{}.bytes)},
        {0x20, HexDumpText(CompactConfigRecord{}.bytes)},
    };
    for (const RootCase& root : cases) {
        SCOPED_TRACE(root.firstChipType);
        ConfigBench bench;
        // The contents do not matter here: this device is never selected, and only its chip type
        // is used.
        bench.AddConfiguredDevice(MakeChipProperty(root.firstChipType, "QX", "V1", 1),
                                  CompactRecord(0x1234));
        bench.AddConfiguredDevice(MakeChipProperty(0x60, "QX72", "V1", 1),
                                  FullRecord(0x60, 0x4321));
        bench.tree.RefreshDeviceTree();
        // Confirms that the form is filled before the loop, otherwise finding it empty would prove
        // nothing.
        ASSERT_EQ(bench.form.Text(kVidEdit), "4321");

        // Both top-level items count as roots, and each has to give the same result.
        for (const std::size_t rootPosition : {0u, 1u}) {
            bench.view.SelectItem(bench.view.ItemAt({rootPosition}));
            EXPECT_EQ(bench.form.Text(kVidEdit), "");
            EXPECT_EQ(bench.form.Text(kDumpPane), root.emptyDump);
            EXPECT_EQ(bench.Status(), "操作状态:无效的选择");
            EXPECT_TRUE(bench.ButtonsDisabled());
            // Going back to the device reads it again, which also restores the filled form and the
            // enabled buttons for the next round.
            bench.view.SelectDevice(1);
            EXPECT_EQ(bench.form.Text(kVidEdit), "4321");
            EXPECT_TRUE(bench.ButtonsEnabled());
        }
    }
}

// The two commands refuse in the same words but treat the buttons differently: write disables
// them, restore does not touch them.
TEST(ConfigCommands, WriteAndRestoreWithoutASelectionChangeNothing) {
    ConfigBench bench;
    bench.AddConfiguredDevice(MakeChipProperty(0x60, "QX72", "V1", 1), FullRecord(0x60, 0x4321));
    bench.tree.RefreshDeviceTree();
    bench.view.SelectItem(kNullTreeItem);
    // Enabled by hand, so that the disabled state checked after the write must come from the write
    // itself.
    bench.form.SetEnabled(kReadButton, true);
    bench.form.TypeText(kVidEdit, "1111");
    bench.ports.log.clear();

    bench.commands.OnWriteConfig();
    EXPECT_EQ(bench.Status(), "操作状态:无效的选择");
    EXPECT_TRUE(bench.ButtonsDisabled());
    bench.form.SetText(kStatusLine, "");
    // Enabled again, because the write has just disabled it and restore is expected to leave it as
    // found.
    bench.form.SetEnabled(kReadButton, true);
    bench.commands.OnRestoreDefaults();
    EXPECT_EQ(bench.Status(), "操作状态:无效的选择");
    EXPECT_TRUE(bench.form.Enabled(kReadButton));  // restore leaves the buttons alone
    EXPECT_EQ(bench.form.Text(kVidEdit), "1111");
    EXPECT_TRUE(bench.ports.log.empty());

    // The access functions check the selection themselves.
    bench.commands.ReadChipConfig(ConfigLayout::Full);
    EXPECT_EQ(bench.Status(), "操作状态:未选择设备");
    bench.form.SetText(kStatusLine, "");
    bench.commands.WriteChipConfig(ConfigLayout::Compact);
    EXPECT_EQ(bench.Status(), "操作状态:未选择设备");
    EXPECT_FALSE(bench.commands.OpenConfigPort());
    // Closing without an open port must be harmless: it logs no call and leaves the handle
    // invalid.
    bench.commands.CloseConfigPort();
    EXPECT_TRUE(bench.ports.log.empty());
    ExpectPortReleased(bench);
}

TEST(ConfigCommands, ADeviceWithoutAFreePortReportsTheOpenFailure) {
    ConfigBench bench;
    FakeChip& chip = bench.AddConfiguredDevice(MakeChipProperty(0x60, "QX72", "V1", 1),
                                               FullRecord(0x60, 0x4321), 2);
    bench.tree.RefreshDeviceTree();
    // Set after the rebuild, so the device is already identified and only the commands fail to
    // open its ports.
    bench.ports.busyPorts = {"ttyUSB0", "ttyUSB1"};
    bench.form.TypeText(kVidEdit, "1111");

    bench.commands.OnReadConfig();
    EXPECT_EQ(bench.Status(),
              "操作状态:串口打开失败,获取数据失败!ttyUSB0 无法打开，ttyUSB1 无法打开");
    // A read that gets no port must not overwrite what the user has typed.
    EXPECT_EQ(bench.form.Text(kVidEdit), "1111");
    EXPECT_TRUE(bench.ButtonsEnabled());
    bench.form.SetText(kStatusLine, "");
    bench.commands.OnWriteConfig();
    EXPECT_EQ(bench.Status(),
              "操作状态:串口打开失败,获取数据失败!ttyUSB0 无法打开，ttyUSB1 无法打开");
    // 0x21 is the low byte of the stored vendor id 0x4321. Had the write gone through, the typed
    // 1111 would have left 0x11 here.
    EXPECT_EQ(chip.memory[4], 0x21);  // not written
    ExpectPortReleased(bench);
}

// The lock covers the device as a whole, so the commands report it as busy even though its two
// ports are free.
TEST(ConfigCommands, ADeviceAnotherProgramKeepsIsNeitherReadNorWritten) {
    ConfigBench bench;
    FakeChip& chip = bench.AddConfiguredDevice(MakeChipProperty(0x60, "QX72", "V1", 1),
                                               FullRecord(0x60, 0x4321), 2);
    bench.tree.RefreshDeviceTree();
    // The lock is keyed by the device's instance id, taken here from its first port. It is set
    // after the rebuild, so the device is identified beforehand.
    bench.ports.busyDevices = {
        std::string(bench.tree.Devices()[0].ports[0].deviceInstanceId.View())};
    bench.form.TypeText(kVidEdit, "1111");
    bench.ports.log.clear();

    bench.commands.OnReadConfig();
    EXPECT_EQ(bench.Status(), "操作状态:设备正忙,请稍后重试!");
    EXPECT_EQ(bench.form.Text(kVidEdit), "1111");
    // The buttons stay enabled because the lock may be released at any time and the user can
    // simply try again.
    EXPECT_TRUE(bench.ButtonsEnabled());
    bench.form.SetText(kStatusLine, "");
    bench.commands.OnWriteConfig();
    EXPECT_EQ(bench.Status(), "操作状态:设备正忙,请稍后重试!");
    EXPECT_EQ(chip.memory[4], 0x21);  // not written
    // Not even an attempt to open a port is logged, so the lock is tested before the ports.
    EXPECT_EQ(bench.ports.log, CallLog{});
}

// The form is collected and checked before a port is opened, so bad input costs no session on the
// chip.
TEST(OnWriteConfig, AnEmptyVidWritesNothingAndOpensNoPort) {
    ConfigBench bench;
    bench.AddConfiguredDevice(MakeChipProperty(0x60, "QX72", "V1", 1), FullRecord(0x60, 0x4321));
    bench.tree.RefreshDeviceTree();
    bench.form.TypeText(kVidEdit, "");
    bench.ports.log.clear();

    bench.commands.OnWriteConfig();
    EXPECT_EQ(bench.ports.log, CallLog{});
    EXPECT_EQ(bench.Status(), "操作状态:从界面获取数据出错");
    ExpectPortReleased(bench);
}

TEST(OnReadConfig, AFailedReadLeavesTheFormAlone) {
    ConfigBench bench;
    FakeChip& chip = bench.AddConfiguredDevice(MakeChipProperty(0x60, "QX72", "V1", 1),
                                               FullRecord(0x60, 0x4321));
    bench.tree.RefreshDeviceTree();
    // Set only now, so the rebuild's own read succeeds and leaves a filled form and enabled
    // buttons to compare against.
    chip.readFails = true;
    bench.form.TypeText(kVidEdit, "1111");

    bench.commands.OnReadConfig();
    EXPECT_EQ(bench.Status(), "操作状态:读取失败请重试");
    // The typed text survives, so the form is refilled only after a read has succeeded.
    EXPECT_EQ(bench.form.Text(kVidEdit), "1111");
    EXPECT_TRUE(bench.ButtonsEnabled());
    ExpectPortReleased(bench);
}

// Goes through a failed write, a successful one, and a serial that grows too long. The number in
// the edit moves on only when the chip has really taken the one before.
TEST(OnWriteConfig, AutoIncrementAdvancesTheSerialOnlyAfterASuccessfulWrite) {
    ConfigBench bench;
    FakeChip& chip = bench.AddConfiguredDevice(MakeChipProperty(0x60, "QX72", "V1", 1),
                                               FullRecord(0x60, 0x4321));
    bench.tree.RefreshDeviceTree();
    bench.form.SetChecked(kAutoIncrementCheck, true);
    bench.form.SetChecked(kSerialCheck, false);  // the advance does not depend on it
    bench.form.TypeText(kSerialEdit, "ABCD0041");

    chip.writeFails = true;
    bench.commands.OnWriteConfig();
    EXPECT_EQ(bench.Status(), "操作状态:写配置数据出错");
    // The number was not used up, so the next attempt has to offer the same serial again.
    EXPECT_EQ(bench.form.Text(kSerialEdit), "ABCD0041");
    ExpectPortReleased(bench);

    chip.writeFails = false;
    bench.commands.OnWriteConfig();
    EXPECT_EQ(bench.Status(), "操作状态:写入配置成功");
    EXPECT_EQ(bench.form.Text(kSerialEdit), "ABCD0042");

    // A serial that outgrows the block is refused next time instead of being cut to a serial
    // already handed out.
    bench.form.SetChecked(kSerialCheck, true);
    // Ten characters just fit. The write succeeds and the advance carries 9999 to 10000, which
    // makes eleven characters, one more than the chip can store.
    bench.form.TypeText(kSerialEdit, "ABCDEF9999");
    bench.commands.OnWriteConfig();
    EXPECT_EQ(bench.form.Text(kSerialEdit), "ABCDEF10000");
    bench.commands.OnWriteConfig();
    EXPECT_EQ(bench.Status(), "操作状态:序列号超过10个字符,芯片无法完整保存");
    EXPECT_EQ(bench.form.Text(kSerialEdit), "ABCDEF10000");
    // Decodes the 24-byte serial block at byte 16 straight from the chip: the refused write has
    // left the last good serial in place.
    EXPECT_EQ(DecodeStringBlock(std::span<const std::uint8_t>(chip.memory).subspan(16, 24)).text,
              "ABCDEF9999");
    ExpectPortReleased(bench);
}

// Each row writes twice without touching the form in between, as when a row of chips is programmed
// one after another. The second write must succeed from what the first one left in the form.
TEST(OnWriteConfig, TheFormKeepsTheValuesWrittenSoThatTheNextChipIsWrittenToo) {
    // Shown again from the chip, these values came back as empty edits or lost texts, and the
    // second write of a row of chips failed ("power不能为空", then "从界面获取数据出错").
    struct KeptCase {
        const char* what;
        std::uint8_t chipType;
        std::function<void(InMemoryForm&)> edit;
        // Looks at the chip's memory, not at the form, since the form is expected to keep its
        // texts even where the chip stores zero.
        std::function<void(const FakeChip&)> written;
    };
    // The byte pairs are joined with | so that one comparison with 0 covers both vendor id bytes.
    const KeptCase cases[] = {
        {"power 0 of a self-powered chip", 0x60,
         [](InMemoryForm& form) { form.TypeText(kMaxPowerEdit, "0"); },
         [](const FakeChip& chip) { EXPECT_EQ(chip.memory[10], 0); }},
        {"VID 0000", 0x60, [](InMemoryForm& form) { form.TypeText(kVidEdit, "0000"); },
         [](const FakeChip& chip) { EXPECT_EQ(chip.memory[4] | chip.memory[5], 0); }},
        {"unchecked strings keep their texts", 0x60,
         [](InMemoryForm& form) {
             form.SetChecked(kProductCheck, false);
             form.SetChecked(kManufacturerCheck, false);
         },
         [](const FakeChip& chip) {
             EXPECT_EQ(chip.memory[40], 0);  // product block absent
             EXPECT_EQ(chip.memory[80], 0);  // manufacturer block absent
         }},
        {"compact power 0 and VID 0000", 0x20,
         [](InMemoryForm& form) {
             form.TypeText(kMaxPowerEdit, "0");
             form.TypeText(kVidEdit, "0000");
         },
         [](const FakeChip& chip) {
             EXPECT_EQ(chip.memory[10], 0);
             EXPECT_EQ(chip.memory[4] | chip.memory[5], 0);
         }},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigBench bench;
        // A pointer, because the branches add records of different types and a reference could not
        // be bound later.
        FakeChip* chip = nullptr;
        if (c.chipType == 0x20)
            chip = &bench.AddConfiguredDevice(MakeChipProperty(0x20, "QX20", "V1", 1),
                                              CompactRecord(0x4321));
        else
            chip = &bench.AddConfiguredDevice(MakeChipProperty(c.chipType, "QX72", "V1", 1),
                                              FullRecord(c.chipType, 0x4321));
        bench.tree.RefreshDeviceTree();
        bench.form.SetChecked(kAutoIncrementCheck, true);
        bench.form.SetChecked(kSerialCheck, true);
        bench.form.TypeText(kSerialEdit, "AB0041");
        // Applied after the rebuild, whose read would overwrite it, and before the copy below,
        // which has to include it.
        c.edit(bench.form);
        // A full copy of the form, taken just before the write, against which every kept field is
        // compared.
        const InMemoryForm asCollected = bench.form;

        bench.commands.OnWriteConfig();
        EXPECT_EQ(bench.Status(), "操作状态:写入配置成功");
        c.written(*chip);
        // Every field as collected, only the serial advanced; the dump shows the chip.
        for (const ControlId edit :
             {kVidEdit, kPidEdit, kBcdDeviceEdit, kMaxPowerEdit, kManufacturerEdit, kProductEdit}) {
            EXPECT_EQ(bench.form.Text(edit), asCollected.Text(edit)) << edit;
        }
        // A block missing on the chip must not clear its check box, nor a present one set it.
        for (const ControlId check : {kManufacturerCheck, kProductCheck, kSerialCheck})
            EXPECT_EQ(bench.form.Checked(check), asCollected.Checked(check)) << check;
        EXPECT_EQ(bench.form.Text(kSerialEdit), "AB0042");
        // The dump is the one part that follows the chip, so it shows the bytes stored and not the
        // texts in the edits.
        EXPECT_EQ(bench.form.Text(kDumpPane), HexDumpText(chip->memory));

        // Nothing is retyped before this write; only the serial has changed, from AB0041 to
        // AB0042, and it must now become AB0043.
        bench.commands.OnWriteConfig();
        EXPECT_EQ(bench.Status(), "操作状态:写入配置成功");
        EXPECT_EQ(bench.form.Text(kSerialEdit), "AB0043");
        c.written(*chip);
        ExpectPortReleased(bench);
    }
}

// Covers a full chip, a compact one and the type 0x10, which has no defaults. Neither the chip's
// memory nor the stored record may change, because the defaults go to the form alone.
TEST(OnRestoreDefaults, FillsOnlyTheFormWithTheFamilysDefaults) {
    ConfigBench bench;
    FakeChip& dual = bench.AddConfiguredDevice(MakeChipProperty(0x60, "QX72", "V1", 1),
                                               FullRecord(0x60, 0x4321));
    bench.AddConfiguredDevice(MakeChipProperty(0x20, "QX62", "V1", 1), CompactRecord(0x1234));
    bench.AddConfiguredDevice(MakeChipProperty(0x10, "QX61", "V1", 1), CompactRecord(0x1234));
    bench.tree.RefreshDeviceTree();
    // Copied by value, since a reference would follow any change and the comparison would prove
    // nothing.
    const std::vector<std::uint8_t> memoryBefore = dual.memory;

    bench.view.SelectDevice(0);
    // Taken after the selection, which reads the chip, so that a later difference could come only
    // from the restore.
    const ConfigRecord storedBefore = bench.discovery.Devices()[0].fullConfig;
    // Disabled by hand to show that restoring defaults does not enable it again.
    bench.form.SetEnabled(kWriteButton, false);
    bench.commands.OnRestoreDefaults();
    EXPECT_EQ(bench.Status(), "操作状态:加载默认配置值");
    EXPECT_EQ(bench.form.Text(kVidEdit), "5E2B");
    EXPECT_EQ(bench.form.Text(kPidEdit), "6B26");
    EXPECT_EQ(bench.form.Text(kSerialEdit), "6C41300468");
    // Built a second time, independently of the command, to compare the whole dump and not just
    // the few fields above.
    ConfigRecord defaults;
    BuildDefaultConfig(0x60, defaults);
    EXPECT_EQ(bench.form.Text(kDumpPane), HexDumpText(defaults.bytes));
    EXPECT_FALSE(bench.form.Enabled(kWriteButton));
    EXPECT_EQ(dual.memory, memoryBefore);
    EXPECT_EQ(bench.discovery.Devices()[0].fullConfig, storedBefore);

    bench.view.SelectDevice(1);
    bench.commands.OnRestoreDefaults();
    EXPECT_EQ(bench.Status(), "操作状态:加载默认配置值");
    EXPECT_EQ(bench.form.Text(kSerialEdit), "4A6C2041");
    EXPECT_EQ(bench.form.Text(kProductEdit), "USB2.0 serial");
    // The compact layout leaves this edit disabled.
    EXPECT_FALSE(bench.form.Enabled(kBcdDeviceEdit));

    bench.view.SelectDevice(2);
    // Typed so that the failed restore has something it could have cleared; the text must still be
    // there afterwards.
    bench.form.TypeText(kVidEdit, "1111");
    bench.commands.OnRestoreDefaults();
    EXPECT_EQ(bench.Status(), "操作状态:加载默认配置值失败");
    EXPECT_EQ(bench.form.Text(kVidEdit), "1111");
    ExpectPortReleased(bench);
}

}  // namespace
}  // namespace lorvane::testing
