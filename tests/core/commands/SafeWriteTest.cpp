// SPDX-License-Identifier: Apache-2.0
// Writes that used to damage a chip or report success for a write the chip does not hold: typos in
// the number edits, a power beyond the byte, a serial the block would cut, a write the chip did not
// keep. Each case writes through the Write command and checks the outcome, the status line and
// what the chip holds afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/commands/ConfigCommands.h"
#include "core/family/DefaultConfig.h"
#include "core/form/FormMapping.h"
#include "core/form/InMemoryForm.h"
#include "core/record/StringBlock.h"
#include "support/TestBench.h"

namespace lorvane::testing {
namespace {

using namespace ControlIds;

// Runs a table of writes against a fake chip and compares four things per row: the outcome, the
// status line, the chip's memory and the absence of open port handles. The bench ties one form and
// one command object to the tree, ports and library of its base, so an edit on the form reaches
// the chip through the same path as a user's write. The constructor adds the chip and rebuilds the
// tree first; a row's edit, the write and the row's check then follow in that order. Faults such
// as a corrupted byte or a failing read are set on the chip by the edit.
struct WriteBench : TestBench {
    InMemoryForm form;
    ConfigCommands commands{form, tree, ports, library};
    // Not owned here: the constructor points it at the chip that AddDefaultChip hands out by
    // reference. The edits use it to inject faults and the checks to read memory.
    FakeChip* chip = nullptr;

    // The chip must exist before the tree is refreshed, since the rebuild is what finds it. The
    // chip type picks the record: in the table below 0x60 has the full limits and 0x20 the compact
    // ones.
    explicit WriteBench(std::uint8_t chipType) {
        chip = &AddDefaultChip(MakeChipProperty(chipType, "QX", "V1", 1));
        tree.RefreshDeviceTree();
    }
    // Reads two bytes with the low one first: 0x24 at offset 4 and 0x01 at offset 5 give 0x0124.
    // Both offset and offset + 1 must lie inside the memory, as the index is not checked.
    std::uint16_t ChipWord(std::size_t offset) const {
        return static_cast<std::uint16_t>(chip->memory[offset] | chip->memory[offset + 1] << 8);
    }
};

// One row of the table. The edit runs on a bench whose tree is already built, and the check may be
// left empty when outcome and status say enough.
struct SafeWriteCase {
    const char* name;
    std::uint8_t chipType;
    // What the user does before pressing Write.
    std::function<void(WriteBench&)> edit;
    Outcome outcome;
    const char* status;
    // What the chip holds afterwards, and what the form shows.
    std::function<void(const WriteBench&)> check;
};

TEST(SafeWrite, RefusesWhatWouldDamageTheChipAndVerifiesWhatItWrites) {
    // The factory record for type 0x60, built on its own rather than read from a bench, so that it
    // can serve as the expected memory after a refused write.
    const std::vector<std::uint8_t> factory60 = [] {
        ConfigRecord record;
        BuildDefaultConfig(0x60, record);
        return std::vector<std::uint8_t>(record.bytes.begin(), record.bytes.end());
    }();
    // Compares the whole memory, so a refusal that had already written a single byte would show.
    // It fits rows of type 0x60; the compact rows compare the bytes concerned instead.
    const auto unchanged = [factory60](const WriteBench& bench) {
        EXPECT_EQ(bench.chip->memory, factory60);
    };
    // Byte 10 holds half the power in mA: "2x0" loses its x, becomes 20 and is stored as 10. The
    // upper limits follow from that byte: 511 halves to 255, and a compact chip stops at 255,
    // stored as 127. Beyond them the value would wrap, 300 to 300 - 256 = 44.
    const SafeWriteCase cases[] = {
        {"a typed G is refused at the edit, not stored as VID 0000", 0x60,
         [](WriteBench& bench) { bench.form.TypeText(kVidEdit, "12G4"); }, Outcome::WriteSucceeded,
         "操作状态:写入配置成功",
         [](const WriteBench& bench) {
             EXPECT_EQ(bench.form.Text(kVidEdit), "124");
             // The three digits left are read as hexadecimal and padded on the left, giving
             // 0x0124.
             EXPECT_EQ(bench.ChipWord(4), 0x0124);
         }},
        {"only decimal digits reach the power edit", 0x60,
         [](WriteBench& bench) { bench.form.TypeText(kMaxPowerEdit, "2x0"); },
         Outcome::WriteSucceeded, "操作状态:写入配置成功",
         [](const WriteBench& bench) { EXPECT_EQ(bench.chip->memory[10], 10); }},
        {"power 999 is refused, not written as 486", 0x60,
         [](WriteBench& bench) { bench.form.TypeText(kMaxPowerEdit, "999"); },
         Outcome::PowerOutOfRange, "操作状态:power必须在0到511之间", unchanged},
        {"power 300 on a compact chip is refused, not written as 44 mA", 0x20,
         [](WriteBench& bench) { bench.form.TypeText(kMaxPowerEdit, "300"); },
         Outcome::PowerOutOfRange, "操作状态:power必须在0到255之间",
         // The compact factory default: 98 mA.
         [](const WriteBench& bench) { EXPECT_EQ(bench.chip->memory[10], 0x31); }},
        {"power 511 is the largest that fits, halved to 255", 0x60,
         [](WriteBench& bench) { bench.form.TypeText(kMaxPowerEdit, "511"); },
         Outcome::WriteSucceeded, "操作状态:写入配置成功",
         [](const WriteBench& bench) { EXPECT_EQ(bench.chip->memory[10], 255); }},
        {"power 255 is the largest a compact chip takes, halved to 127", 0x20,
         [](WriteBench& bench) { bench.form.TypeText(kMaxPowerEdit, "255"); },
         Outcome::WriteSucceeded, "操作状态:写入配置成功",
         [](const WriteBench& bench) { EXPECT_EQ(bench.chip->memory[10], 127); }},
        {"an 11-character serial with auto-increment is refused", 0x60,
         [](WriteBench& bench) {
             // The tick is what makes an overlong serial a refusal. Without it the same kind of
             // serial is cut and written, as a later row shows.
             bench.form.SetChecked(kAutoIncrementCheck, true);
             bench.form.SetText(kSerialEdit, "ABCDEF10000");
         },
         Outcome::SerialTooLong, "操作状态:序列号超过10个字符,芯片无法完整保存", unchanged},
        {"a compact chip refuses a 9-character serial with auto-increment", 0x20,
         [](WriteBench& bench) {
             bench.form.SetChecked(kAutoIncrementCheck, true);
             bench.form.TypeText(kSerialEdit, "LN3000041");
         },
         Outcome::SerialTooLong, "操作状态:序列号超过8个字符,芯片无法完整保存",
         [](const WriteBench& bench) {
             // Bytes 16 to 23 are the eight serial characters of the compact record; the factory
             // text there shows that nothing was written.
             EXPECT_EQ(
                 std::string(bench.chip->memory.begin() + 16, bench.chip->memory.begin() + 24),
                 "4A6C2041");
         }},
        {"without auto-increment the compact serial is cut as before", 0x20,
         [](WriteBench& bench) { bench.form.TypeText(kSerialEdit, "LN3000041"); },
         Outcome::WriteSucceeded, "操作状态:写入配置成功",
         [](const WriteBench& bench) {
             // Nine characters go in and eight are stored, so the final 1 of LN3000041 is lost
             // while the write still succeeds.
             EXPECT_EQ(
                 std::string(bench.chip->memory.begin() + 16, bench.chip->memory.begin() + 24),
                 "LN300004");
         }},
        {"a chip that keeps other bytes than written is a failure, its bytes in the dump", 0x60,
         [](WriteBench& bench) {
             bench.form.TypeText(kPidEdit, "1234");
             // Byte 6 is the low byte of the product ID, so the fault hits the very value typed
             // above.
             bench.chip->corruptsByte = 6;
         },
         Outcome::VerifyMismatch, "操作状态:写入校验失败,芯片中的配置与写入的不一致",
         [](const WriteBench& bench) {
             // The high byte 0x12 arrived, but the low byte 0x34 is held as 0xCB, its eight bits
             // inverted.
             EXPECT_EQ(bench.ChipWord(6), 0x12CB);
             // The form keeps what was meant, for the next try.
             EXPECT_EQ(bench.form.Text(kPidEdit), "1234");
             EXPECT_EQ(bench.form.Text(kDumpPane), HexDumpText(bench.chip->memory));
         }},
        {"a write that cannot be read back is no success",
         0x60,
         [](WriteBench& bench) { bench.chip->readFails = true; },
         Outcome::VerifyReadFailed,
         "操作状态:写入后读取配置失败,无法校验",
         {}},
        {"after a write the dump shows the chip's bytes, not the ones before", 0x60,
         [](WriteBench& bench) { bench.form.TypeText(kProductEdit, "Line 3"); },
         Outcome::WriteSucceeded, "操作状态:写入配置成功",
         [](const WriteBench& bench) {
             EXPECT_EQ(bench.form.Text(kDumpPane), HexDumpText(bench.chip->memory));
             // The product text block takes the 40 bytes from offset 40. Decoding it proves that
             // the text itself reached the chip, which comparing the dump with memory alone would
             // not.
             EXPECT_EQ(DecodeStringBlock(
                           std::span<const std::uint8_t>(bench.chip->memory).subspan(40, 40))
                           .text,
                       "Line 3");
         }},
    };
    for (const SafeWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each row keeps faults, ticks and written bytes from reaching the next
        // one.
        WriteBench bench(c.chipType);
        c.edit(bench);
        const CommandResult result = bench.commands.OnWriteConfig();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(bench.form.Text(kStatusLine), c.status);
        // Calling an empty std::function throws, so a row without a check has to be skipped here.
        if (c.check)
            c.check(bench);
        // Refusals and failed reads must release the port just as a successful write does.
        EXPECT_EQ(bench.ports.OpenHandleCount(), 0u);
    }
}

}  // namespace
}  // namespace lorvane::testing
