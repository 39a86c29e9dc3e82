// SPDX-License-Identifier: Apache-2.0
// Every Read, Write and Restore-defaults outcome as the command returns it: which success or
// failure, the layout it used, and the message the status line shows for it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "core/commands/ConfigCommands.h"
#include "core/form/InMemoryForm.h"
#include "support/TestBench.h"

namespace lorvane::testing {
namespace {

using namespace ControlIds;

// The members are built after the base, so the tree, ports and library exist when the commands are
// set up with them and with the form.
struct OutcomeBench : TestBench {
    InMemoryForm form;
    ConfigCommands commands{form, tree, ports, library};

    // One device with one port whose chip memory holds that family's factory defaults.
    FakeChip& AddChip(std::uint8_t chipType, std::uint32_t configSupported = 1) {
        // Each case varies only the chip type and the support flag; the name QX72 is fixed because
        // the refusal message repeats it.
        return AddDefaultChip(MakeChipProperty(chipType, "QX72", "V1", configSupported));
    }
};

enum class Command { Read, Write, Restore };

// Restore is handled by the default branch, which gives every path a return value.
CommandResult RunCommand(OutcomeBench& bench, Command command) {
    switch (command) {
        case Command::Read:
            return bench.commands.OnReadConfig();
        case Command::Write:
            return bench.commands.OnWriteConfig();
        default:
            return bench.commands.OnRestoreDefaults();
    }
}

struct OutcomeCase {
    const char* name;
    // The chip, its faults and busy ports, before the rebuild selects and reads it.
    std::function<void(OutcomeBench&)> plug;
    // The form or the selection after the rebuild; may be empty.
    std::function<void(OutcomeBench&)> edit;
    Command command;
    Outcome outcome;
    // Empty where the command is expected to return no layout, as for a chip without configuration
    // support or a write with the root selected.
    std::optional<ConfigLayout> layout;
    const char* status;
};

// Every row runs on a fresh bench in the same order: plug in the chip, rebuild the tree, edit, run
// one command, then compare outcome, layout and status line.
TEST(CommandOutcome, EachCommandReturnsWhatItReported) {
    const auto full = [](OutcomeBench& bench) { bench.AddChip(0x60); };
    const auto compact = [](OutcomeBench& bench) { bench.AddChip(0x20); };
    // Moves the selection off the device that the rebuild selected, so the command finds a root
    // item instead.
    const auto selectRoot = [](OutcomeBench& bench) {
        bench.view.SelectItem(bench.view.UsbRoot());
    };
    // Has to run after the rebuild, because the read done there fills in the VID again.
    const auto emptyVid = [](OutcomeBench& bench) { bench.form.SetText(kVidEdit, ""); };
    // Faults set in the plug step are already present during the rebuild's own read, whereas the
    // busy port of "read, port busy" is set in the edit step and meets only the command. With the
    // root selected, a read still returns a layout, Compact for the 0x20 chip, while a write
    // returns none.
    const OutcomeCase cases[] = {
        {"read full",
         full,
         {},
         Command::Read,
         Outcome::ReadSucceeded,
         ConfigLayout::Full,
         "操作状态:读取配置成功"},
        {"read compact",
         compact,
         {},
         Command::Read,
         Outcome::ReadSucceeded,
         ConfigLayout::Compact,
         "操作状态:读取配置成功"},
        {"read fails",
         [](OutcomeBench& bench) { bench.AddChip(0x60).readFails = true; },
         {},
         Command::Read,
         Outcome::ReadFailed,
         ConfigLayout::Full,
         "操作状态:读取失败请重试"},
        {"read, port busy", full, [](OutcomeBench& bench) { bench.ports.busyPorts = {"ttyUSB0"}; },
         Command::Read, Outcome::PortOpenFailed, ConfigLayout::Full,
         "操作状态:串口打开失败,获取数据失败!ttyUSB0 无法打开"},
        {"read, no configuration support",
         [](OutcomeBench& bench) { bench.AddChip(0x60, 0); },
         {},
         Command::Read,
         Outcome::ChipNotConfigurable,
         std::nullopt,
         "操作状态:QX72芯片不支持配置"},
        {"read, chip type without layout",
         [](OutcomeBench& bench) { bench.AddChip(0x99); },
         {},
         Command::Read,
         Outcome::NoLayout,
         std::nullopt,
         "操作状态:就绪"},
        {"read, root selected", compact, selectRoot, Command::Read, Outcome::InvalidSelection,
         ConfigLayout::Compact, "操作状态:无效的选择"},
        {"write full",
         full,
         {},
         Command::Write,
         Outcome::WriteSucceeded,
         ConfigLayout::Full,
         "操作状态:写入配置成功"},
        {"write compact",
         compact,
         {},
         Command::Write,
         Outcome::WriteSucceeded,
         ConfigLayout::Compact,
         "操作状态:写入配置成功"},
        {"write fails",
         [](OutcomeBench& bench) { bench.AddChip(0x60).writeFails = true; },
         {},
         Command::Write,
         Outcome::WriteFailed,
         ConfigLayout::Full,
         "操作状态:写配置数据出错"},
        {"write, empty VID", full, emptyVid, Command::Write, Outcome::FormDataError,
         ConfigLayout::Full, "操作状态:从界面获取数据出错"},
        {"write, root selected", full, selectRoot, Command::Write, Outcome::InvalidSelection,
         std::nullopt, "操作状态:无效的选择"},
        {"defaults full",
         full,
         {},
         Command::Restore,
         Outcome::DefaultsLoaded,
         ConfigLayout::Full,
         "操作状态:加载默认配置值"},
        {"defaults compact",
         compact,
         {},
         Command::Restore,
         Outcome::DefaultsLoaded,
         ConfigLayout::Compact,
         "操作状态:加载默认配置值"},
        {"defaults, a type without a row",
         [](OutcomeBench& bench) { bench.AddChip(0x10); },
         {},
         Command::Restore,
         Outcome::DefaultsFailed,
         ConfigLayout::Full,
         "操作状态:加载默认配置值失败"},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        OutcomeBench bench;
        c.plug(bench);
        // The rebuild selects the device and reads it, so the form holds that chip's values before
        // the edit changes them.
        bench.tree.RefreshDeviceTree();
        // Many rows leave this function empty, and calling an empty std::function would throw.
        if (c.edit)
            c.edit(bench);
        // Only the command's own report may stand on the line afterwards.
        bench.form.SetText(kStatusLine, "操作状态:就绪");
        const CommandResult result = RunCommand(bench, c.command);
        EXPECT_EQ(result.outcome, c.outcome);
        // Compares two optionals, so an expected nullopt passes only if the command returned no
        // layout either.
        EXPECT_EQ(result.layout, c.layout);
        EXPECT_EQ(bench.form.Text(kStatusLine), c.status);
    }
}

// With two devices plugged in, the rebuild selects the last one. That is the 0x20 chip with the
// read fault, so the rebuild itself returns ReadFailed with the compact layout.
TEST(CommandOutcome, TheRebuildReturnsTheReadOfItsSelection) {
    OutcomeBench bench;
    bench.AddChip(0x60);
    // AddChip returns a reference to the fake chip, which lets the fault be set in the same
    // statement.
    bench.AddChip(0x20).readFails = true;
    const CommandResult rebuilt = bench.tree.RefreshDeviceTree();
    EXPECT_EQ(rebuilt.outcome, Outcome::ReadFailed);
    EXPECT_EQ(rebuilt.layout, ConfigLayout::Compact);

    bench.view.SelectDevice(0);
    // Device 0 is the 0x60 chip without a fault, so its read succeeds and the earlier failure does
    // not carry over. The result is dereferenced, so this selection has to yield one.
    EXPECT_EQ(bench.tree.OnTreeSelChanged()->outcome, Outcome::ReadSucceeded);
}

}  // namespace
}  // namespace lorvane::testing
