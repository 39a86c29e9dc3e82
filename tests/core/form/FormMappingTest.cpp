// SPDX-License-Identifier: Apache-2.0
// Between records and the form: what showing puts into the controls, what collecting builds, the
// required-field checks, the power rule, the compact layout's disabled controls and the dump text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/family/DefaultConfig.h"
#include "core/form/FormMapping.h"
#include "core/form/InMemoryForm.h"
#include "core/record/StringBlock.h"

namespace lorvane {
namespace {

using namespace ControlIds;

// The tests drive the mapping in both directions against an in-memory form, with no window needed.
// Show tests put a record into the controls and read them back; collect tests fill the controls
// and inspect the record built from them, often pre-filled with a marker byte so that untouched
// bytes stand out. The round trips join the two halves. Tests share no state, but within a test
// order matters where a second show or collect works on what the first left behind. The helpers
// supply expected dump lines, a sample record and a filled form.
std::string DumpLine(unsigned offset, std::size_t count, const std::string& byteText) {
    // The prefix is two digits, a colon and three spaces, 7 bytes with the terminator. The largest
    // offset used here is 0x70.
    char head[8];
    std::snprintf(head, sizeof head, "%02X:   ", offset);
    std::string line = head;
    // The last byte gets its trailing space too, so a line of 16 bytes is 6 + 48 characters long.
    for (std::size_t i = 0; i < count; ++i)
        line += byteText + " ";
    return line;
}

TEST(HexDumpText, ZeroRecordsGiveSixteenBytesALineWithCrLfBetweenLines) {
    std::string full;
    // 120 bytes make seven lines of 16 and a last one of 8. The line break goes before each line
    // but the first, so the text does not end in one.
    for (unsigned line = 0; line < 8; ++line)
        full += (line ? "\r\n" : "") + DumpLine(line * 16, line == 7 ? 8 : 16, "00");
    EXPECT_EQ(HexDumpText(ConfigRecord{}.bytes), full);
    // This checks the expected text itself against a literal, so that a mistake in DumpLine cannot
    // hide behind an equal mistake in the dump.
    EXPECT_EQ(full.substr(0, 6 + 48), "00:   00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ");

    std::string compact;
    for (unsigned line = 0; line < 4; ++line)
        compact += (line ? "\r\n" : "") + DumpLine(line * 16, 16, "00");
    EXPECT_EQ(HexDumpText(CompactConfigRecord{}.bytes), compact);
}

TEST(HexDumpText, BytesAreTwoUppercaseDigits) {
    // Seventeen bytes push exactly one onto a second line, whose offset 10 is hexadecimal.
    const std::uint8_t bytes[] = {0x00, 0x0A, 0xAB, 0xFF, 0x10, 0x5E, 0x2B, 0xC3, 0x01,
                                  0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xDE};
    EXPECT_EQ(HexDumpText(bytes),
              "00:   00 0A AB FF 10 5E 2B C3 01 02 03 04 05 06 07 08 \r\n10:   DE ");
    // Empty input gives no line at all, not even an offset.
    EXPECT_EQ(HexDumpText({}), "");
}

// A full record with every field set: VID 0x1234, PID 0xABCD, bcdDevice 0x0443, 128 mA,
// self-powered without wakeup, flow control, manufacturer and serial present, product absent
// although its flags bit is set.
ConfigRecord SampleFullRecord() {
    ConfigRecord record;
    record.SetWord(ConfigField::VendorId, 0x1234);
    record.SetWord(ConfigField::ProductId, 0xABCD);
    record.SetWord(ConfigField::BcdDevice, 0x0443);
    // The byte counts in steps of 2 mA, so 64 stands for 128 mA.
    record.SetByte(ConfigField::MaxPower, 64);
    // 0x80 is the base value the collector writes as well, 0x40 marks self-powered, and the wakeup
    // bit 0x20 is left clear.
    record.SetByte(ConfigField::Attributes, 0xC0);
    record.SetByte(ConfigField::Flags, 0xF0);
    // 0xE9 lies outside ASCII, so this text also checks that a byte above 0x7F survives encoding
    // and decoding.
    EncodeStringBlock(record.Field(ConfigField::Manufacturer), "Zoq\xE9");
    EncodeStringBlock(record.Field(ConfigField::Serial), "SN01");
    return record;
}

TEST(ShowConfigRecord, FullRecordFillsEveryField) {
    InMemoryForm form;
    // The stale text and tick prove that showing a record without a product clears these controls
    // instead of skipping them.
    form.SetText(kProductEdit, "stale");
    form.SetChecked(kProductCheck, true);
    const ConfigRecord record = SampleFullRecord();
    ShowConfigRecord(form, record);

    EXPECT_EQ(form.Text(kVidEdit), "1234");
    EXPECT_EQ(form.Text(kPidEdit), "ABCD");
    EXPECT_EQ(form.Text(kBcdDeviceEdit), "0443");
    EXPECT_EQ(form.Text(kMaxPowerEdit), "128");
    EXPECT_EQ(form.ComboSelection(kPowerModeCombo), 1);
    EXPECT_EQ(form.ComboSelection(kWakeupCombo), 0);
    EXPECT_TRUE(form.Checked(kFlowControlCheck));
    EXPECT_EQ(form.Text(kManufacturerEdit), "Zoq\xE9");
    EXPECT_TRUE(form.Checked(kManufacturerCheck));
    // The check boxes follow the blocks, not the flags bits.
    EXPECT_EQ(form.Text(kProductEdit), "");
    EXPECT_FALSE(form.Checked(kProductCheck));
    EXPECT_EQ(form.Text(kSerialEdit), "SN01");
    EXPECT_TRUE(form.Checked(kSerialCheck));
    EXPECT_EQ(form.Text(kDumpPane), HexDumpText(record.bytes));
}

TEST(ShowConfigRecord, ZeroNumbersShowEmptyFieldsAndZeroWakeupFlowBits) {
    InMemoryForm form;
    ConfigRecord record;
    // 0xA0 has the wakeup bit 0x20 set and the self-powered bit 0x40 clear, so the two combos must
    // end up on different entries.
    record.SetByte(ConfigField::Attributes, 0xA0);
    ShowConfigRecord(form, record);
    // A zero is shown as blank, not as "0" or "0000", which makes it look the same as a field
    // nobody has filled in.
    for (const ControlId id : {kVidEdit, kPidEdit, kBcdDeviceEdit, kMaxPowerEdit})
        EXPECT_EQ(form.Text(id), "") << id;
    EXPECT_EQ(form.ComboSelection(kPowerModeCombo), 0);
    EXPECT_EQ(form.ComboSelection(kWakeupCombo), 1);
    EXPECT_FALSE(form.Checked(kFlowControlCheck));

    // Collecting again without typing a VID fails at the VID check.
    ConfigRecord collected;
    EXPECT_EQ(CollectConfigRecord(form, collected), CollectResult::EmptyField);
    EXPECT_EQ(form.Text(kStatusLine), "操作状态:VID不能为空");
}

TEST(ShowConfigRecord, FactoryDefaultsOfChipType60) {
    ConfigRecord record;
    ASSERT_TRUE(BuildDefaultConfig(0x60, record));
    InMemoryForm form;
    ShowConfigRecord(form, record);
    // The expected values come from the factory image: bytes 2B 5E read low byte first are 5E2B,
    // and the power byte 0x40 is 64 steps of 2 mA, shown as 128.
    EXPECT_EQ(form.Text(kVidEdit), "5E2B");
    EXPECT_EQ(form.Text(kPidEdit), "6B26");
    EXPECT_EQ(form.Text(kBcdDeviceEdit), "0443");
    EXPECT_EQ(form.Text(kMaxPowerEdit), "128");
    EXPECT_EQ(form.ComboSelection(kPowerModeCombo), 0);
    EXPECT_EQ(form.ComboSelection(kWakeupCombo), 1);
    EXPECT_FALSE(form.Checked(kFlowControlCheck));
    EXPECT_EQ(form.Text(kManufacturerEdit), "ZOQDRV");
    EXPECT_EQ(form.Text(kProductEdit), "USB Dual Serial");
    EXPECT_EQ(form.Text(kSerialEdit), "6C41300468");
    for (const ControlId id : {kManufacturerCheck, kProductCheck, kSerialCheck})
        EXPECT_TRUE(form.Checked(id)) << id;
}

// Product and serial are not listed because both layouts store them. The list is checked both
// ways: disabled after a compact record, enabled again after a full one.
constexpr ControlId kFullOnlyControls[] = {kBcdDeviceEdit,    kPowerModeCombo,
                                           kWakeupCombo,      kManufacturerCheck,
                                           kManufacturerEdit, kFlowControlCheck};

TEST(ShowConfigRecord, CompactRecordDisablesFullOnlyControlsAndKeepsTheirContents) {
    InMemoryForm form;
    // The full record goes in first so that the disabled controls have contents that the compact
    // record could wrongly wipe.
    ShowConfigRecord(form, SampleFullRecord());

    CompactConfigRecord compact;
    ASSERT_TRUE(BuildDefaultConfig(0x20, compact));
    ShowConfigRecord(form, compact);

    EXPECT_EQ(form.Text(kVidEdit), "5E2B");
    EXPECT_EQ(form.Text(kPidEdit), "4C0E");
    // The factory power byte is 0x31, that is 49 steps of 2 mA.
    EXPECT_EQ(form.Text(kMaxPowerEdit), "98");
    EXPECT_EQ(form.Text(kProductEdit), "USB2.0 serial");
    EXPECT_TRUE(form.Checked(kProductCheck));
    EXPECT_EQ(form.Text(kSerialEdit), "4A6C2041");
    EXPECT_TRUE(form.Checked(kSerialCheck));
    EXPECT_EQ(form.Text(kDumpPane), HexDumpText(compact.bytes));
    for (const ControlId id : kFullOnlyControls)
        EXPECT_FALSE(form.Enabled(id)) << id;
    // The previous full record's values stay in the disabled controls.
    EXPECT_EQ(form.Text(kBcdDeviceEdit), "0443");
    EXPECT_EQ(form.ComboSelection(kPowerModeCombo), 1);
    EXPECT_EQ(form.Text(kManufacturerEdit), "Zoq\xE9");
    EXPECT_TRUE(form.Checked(kManufacturerCheck));
    EXPECT_TRUE(form.Checked(kFlowControlCheck));
    for (const ControlId id : {kProductEdit, kProductCheck, kSerialEdit, kSerialCheck})
        EXPECT_TRUE(form.Enabled(id)) << id;

    // Showing a full record has to enable the controls again, or they would stay locked once a
    // compact record had been shown.
    ShowConfigRecord(form, SampleFullRecord());
    for (const ControlId id : kFullOnlyControls)
        EXPECT_TRUE(form.Enabled(id)) << id;
}

TEST(ShowConfigRecord, CompactEmptySerialAndAbsentProductUncheckTheirBoxes) {
    InMemoryForm form;
    // Old contents make sure that the empty results below come from the show call and not from a
    // fresh form.
    form.SetText(kSerialEdit, "old");
    form.SetChecked(kSerialCheck, true);
    form.SetText(kProductEdit, "old");
    form.SetChecked(kProductCheck, true);
    CompactConfigRecord compact;
    compact.bytes[26] = 8;  // a length without the descriptor type: absent
    ShowConfigRecord(form, compact);
    EXPECT_EQ(form.Text(kSerialEdit), "");
    EXPECT_FALSE(form.Checked(kSerialCheck));
    EXPECT_EQ(form.Text(kProductEdit), "");
    EXPECT_FALSE(form.Checked(kProductCheck));
}

// The form collected into both layouts.
struct CollectedRecords {
    ConfigRecord full;
    CompactConfigRecord compact;
};

// Collects one form twice, so both layouts are judged on identical input. It uses EXPECT because
// gtest's ASSERT macros need a function returning void; a failed collect is reported, but the
// records still come back to the caller.
CollectedRecords CollectBoth(InMemoryForm& form) {
    CollectedRecords records;
    EXPECT_EQ(CollectConfigRecord(form, records.full), CollectResult::Collected);
    EXPECT_EQ(CollectConfigRecord(form, records.compact), CollectResult::Collected);
    return records;
}

// A form with every required field filled.
InMemoryForm FilledForm() {
    // The check boxes and combos keep their starting state, so a full record collected from this
    // form has attributes 0x80, flags 0 and no strings.
    InMemoryForm form;
    form.SetText(kVidEdit, "5E2B");
    form.SetText(kPidEdit, "6B26");
    form.SetText(kBcdDeviceEdit, "0443");
    // 200 mA is stored as 100, which both layouts can hold, so the power rule does not disturb
    // tests of other fields.
    form.SetText(kMaxPowerEdit, "200");
    return form;
}

// The rows follow the order of the checks: VID, PID, BCD, power. Each value is stored as soon as
// its own check passes and a later failure does not roll it back, so after EmptyField the record
// is a mix of old and new bytes and no complete configuration.
TEST(CollectConfigRecord, ReportsTheFirstEmptyRequiredFieldAndKeepsWhatWasStoredBefore) {
    const struct {
        ControlId emptied;
        const char* status;
        // 0xFFFF is the fill pattern, meaning that the field was not reached. With the PID empty,
        // the VID is already 5E2B while the product ID still reads 0xFFFF.
        std::uint16_t vendorId;  // what the record holds afterwards
        std::uint16_t productId;
    } cases[] = {
        {kVidEdit, "操作状态:VID不能为空", 0xFFFF, 0xFFFF},
        {kPidEdit, "操作状态:PID不能为空", 0x5E2B, 0xFFFF},
        {kBcdDeviceEdit, "操作状态:BCD不能为空", 0x5E2B, 0x6B26},
        {kMaxPowerEdit, "操作状态:power不能为空", 0x5E2B, 0x6B26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        InMemoryForm form = FilledForm();
        form.SetText(c.emptied, "");
        ConfigRecord record;
        record.bytes.fill(0xFF);
        EXPECT_EQ(CollectConfigRecord(form, record), CollectResult::EmptyField);
        EXPECT_EQ(form.Text(kStatusLine), c.status);
        // The two leading bytes are written ahead of the first check, so they change even when the
        // VID is empty.
        EXPECT_EQ(record.bytes[0], 0x53);
        EXPECT_EQ(record.bytes[1], 0x23);
        EXPECT_EQ(record.Word(ConfigField::VendorId), c.vendorId);
        EXPECT_EQ(record.Word(ConfigField::ProductId), c.productId);
        // In all four rows the collector stops before it stores the power.
        EXPECT_EQ(record.Byte(ConfigField::MaxPower), 0xFF);
        // Byte 40 is where the product block starts in the full layout.
        EXPECT_EQ(record.bytes[40], 0xFF) << "the string blocks are not reached";
    }
}

TEST(CollectConfigRecord, CompactLayoutHasNoBcdCheck) {
    InMemoryForm form = FilledForm();
    // The compact layout has no bcdDevice field, and its edit is disabled while a compact record
    // is shown, so requiring a value would block the user.
    form.SetText(kBcdDeviceEdit, "");
    CompactConfigRecord compact;
    EXPECT_EQ(CollectConfigRecord(form, compact), CollectResult::Collected);

    // Power is still required in the compact layout, so only the BCD check is dropped.
    form.SetText(kMaxPowerEdit, "");
    EXPECT_EQ(CollectConfigRecord(form, compact), CollectResult::EmptyField);
    EXPECT_EQ(form.Text(kStatusLine), "操作状态:power不能为空");
}

TEST(CollectConfigRecord, HexFieldsTakeAtMostFourCharactersAndInvalidTextGivesZero) {
    // One bad character voids the whole value: "12G4" gives 0, not 0x12, and "0x12" fails on its
    // x. "5E2B9" is cut to 5E2B before conversion, and short text needs no padding: "7" is 0x0007.
    const struct {
        const char* text;
        std::uint16_t value;
    } cases[] = {
        {"5e2b", 0x5E2B}, {"12G4", 0}, {"  ", 0}, {"0x12", 0}, {"7", 7}, {"5E2B9", 0x5E2B},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InMemoryForm form = FilledForm();
        // SetText bypasses the typing limit, which is how a fifth character gets as far as the
        // collector.
        form.SetText(kVidEdit, c.text);
        const CollectedRecords records = CollectBoth(form);
        EXPECT_EQ(records.full.Word(ConfigField::VendorId), c.value);
        EXPECT_EQ(records.compact.Word(ConfigField::VendorId), c.value);
    }
}

// Unlike the hex fields, the decimal power keeps the digits before a bad character: "12a" is read
// as 12 and stored as 6. A leading space is skipped, text without digits counts as 0, and "1000"
// is cut to 100 and stored as 50.
TEST(CollectConfigRecord, PowerIsHalvedIntoTheByte) {
    // The power edit's text and the maxPower byte both layouts store for it.
    struct PowerCase {
        const char* text;
        std::uint8_t stored;
    };
    // "1000": the collector reads the first three characters.
    const PowerCase cases[] = {
        {"200", 100}, {"254", 127}, {"0", 0},   {"98", 49},
        {"12a", 6},   {" 50", 25},  {"abc", 0}, {"1000", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InMemoryForm form = FilledForm();
        form.SetText(kMaxPowerEdit, c.text);
        const CollectedRecords records = CollectBoth(form);
        EXPECT_EQ(records.full.Byte(ConfigField::MaxPower), c.stored);
        EXPECT_EQ(records.compact.Byte(ConfigField::MaxPower), c.stored);
    }
}

TEST(CollectConfigRecord, TakesThePowersEachLayoutsByteHoldsAndRefusesTheOthers) {
    // The halved value must fit the full layout's 8 bits and the compact layout's 7: 511 mA is
    // stored as 255 (510 mA) and 255 mA as 127, by the same halving that stores 501 as 250.
    // Beyond that only the low bits would stay: 999 used to store 486 mA, -2 (from a program-set
    // text) 510 mA, 300 on a compact chip 44 mA.
    struct PowerLimitCase {
        const char* text;
        std::optional<std::uint8_t> fullStored;     // none: the full layout refuses it
        std::optional<std::uint8_t> compactStored;  // none: the compact layout refuses it
    };
    // The rows sit on both sides of each limit: 255 / 2 = 127 is the largest 7-bit value and 256 /
    // 2 = 128 the first one too big; 511 / 2 = 255 still fits 8 bits, while 512 / 2 = 256 does
    // not.
    const PowerLimitCase cases[] = {
        {"0", 0, 0},
        {"255", 127, 127},
        {"256", 128, std::nullopt},
        {"300", 150, std::nullopt},
        {"501", 250, std::nullopt},
        {"511", 255, std::nullopt},
        {"512", std::nullopt, std::nullopt},
        {"999", std::nullopt, std::nullopt},
        {"-2", std::nullopt, std::nullopt},
    };
    for (const PowerLimitCase& c : cases) {
        SCOPED_TRACE(c.text);
        InMemoryForm form = FilledForm();
        form.SetText(kMaxPowerEdit, c.text);
        ConfigRecord full;
        // The marker 0x11 is half of no power in the table, so finding it afterwards proves that a
        // refused value was not stored, not even in part.
        full.SetByte(ConfigField::MaxPower, 0x11);
        if (c.fullStored) {
            EXPECT_EQ(CollectConfigRecord(form, full), CollectResult::Collected);
            EXPECT_EQ(full.Byte(ConfigField::MaxPower), *c.fullStored);
        } else {
            EXPECT_EQ(CollectConfigRecord(form, full), CollectResult::PowerOutOfRange);
            // The limit named in the message is the largest input that still fits after halving, 2
            // * 255 + 1; the compact message below names 2 * 127 + 1.
            EXPECT_EQ(form.Text(kStatusLine), "操作状态:power必须在0到511之间");
            EXPECT_EQ(full.Byte(ConfigField::MaxPower), 0x11);
        }
        CompactConfigRecord compact;
        compact.SetByte(ConfigField::MaxPower, 0x11);
        if (c.compactStored) {
            EXPECT_EQ(CollectConfigRecord(form, compact), CollectResult::Collected);
            EXPECT_EQ(compact.Byte(ConfigField::MaxPower), *c.compactStored);
        } else {
            EXPECT_EQ(CollectConfigRecord(form, compact), CollectResult::PowerOutOfRange);
            EXPECT_EQ(form.Text(kStatusLine), "操作状态:power必须在0到255之间");
            EXPECT_EQ(compact.Byte(ConfigField::MaxPower), 0x11);
        }
    }
}

// The attributes start from 0x80; power mode 1 adds 0x40 and wakeup 1 adds 0x20, so both give
// 0xE0. Flow control alone sets flag 0x10, as no string box is ticked in this form.
TEST(CollectConfigRecord, CombosAndFlowControlGiveAttributesAndFlags) {
    const struct {
        int powerMode;
        int wakeup;
        bool flowControl;
        std::uint8_t attributes;
        std::uint8_t flags;
    } cases[] = {
        {0, 0, false, 0x80, 0x00},
        {1, 0, false, 0xC0, 0x00},
        {0, 1, true, 0xA0, 0x10},
        {1, 1, true, 0xE0, 0x10},
    };
    for (const auto& c : cases) {
        InMemoryForm form = FilledForm();
        form.SetComboSelection(kPowerModeCombo, c.powerMode);
        form.SetComboSelection(kWakeupCombo, c.wakeup);
        form.SetChecked(kFlowControlCheck, c.flowControl);
        ConfigRecord record;
        // Starting from all ones shows that these bytes are written anew; merely setting bits in
        // the old value would leave 0xFF.
        record.bytes.fill(0xFF);
        ASSERT_EQ(CollectConfigRecord(form, record), CollectResult::Collected);
        EXPECT_EQ(record.Byte(ConfigField::Attributes), c.attributes);
        EXPECT_EQ(record.Byte(ConfigField::Flags), c.flags);
        EXPECT_EQ(record.Byte(ConfigField::Reserved), 0);
    }
}

TEST(CollectConfigRecord, UncheckedStringsGiveZeroBlocksWhateverTheEditsHold) {
    InMemoryForm form = FilledForm();
    form.SetText(kManufacturerEdit, "ZOQDRV");
    form.SetText(kProductEdit, "USB Dual Serial");
    form.SetText(kSerialEdit, "6C41300468");
    // Only the manufacturer is ticked, so product and serial have text that must not reach the
    // record.
    form.SetChecked(kManufacturerCheck, true);

    ConfigRecord full;
    full.bytes.fill(0xFF);
    ASSERT_EQ(CollectConfigRecord(form, full), CollectResult::Collected);
    // 0x20 is the manufacturer's bit; the bits of the two unticked strings stay clear.
    EXPECT_EQ(full.Byte(ConfigField::Flags), 0x20);
    // Bytes 16 to 39 are the serial block and 40 to 79 the product block. The manufacturer block
    // follows from byte 80.
    for (std::size_t at = 16; at < 80; ++at)
        EXPECT_EQ(full.bytes[at], 0) << "byte " << at;
    EXPECT_EQ(DecodeStringBlock(full.Field(ConfigField::Manufacturer)),
              (DecodedText{true, "ZOQDRV"}));

    CompactConfigRecord compact;
    compact.bytes.fill(0xFF);
    ASSERT_EQ(CollectConfigRecord(form, compact), CollectResult::Collected);
    for (std::size_t at = 16; at < 24; ++at)
        EXPECT_EQ(compact.bytes[at], 0) << "byte " << at;
    // Without a serial the collector leaves byte 24 alone, while a ticked serial sets it to 0, as
    // the round trip below relies on.
    EXPECT_EQ(compact.bytes[24], 0xFF);
    for (std::size_t at = 26; at < 64; ++at)
        EXPECT_EQ(compact.bytes[at], 0) << "byte " << at;
}

// A serial the program put into the edit (the count-up of ABCDEF9999) is longer than any block.
TEST(CollectConfigRecord, OverLongSerialIsCutToTheBlockCapacity) {
    InMemoryForm form = FilledForm();
    form.SetText(kSerialEdit, "ABCDEF10000");
    form.SetChecked(kSerialCheck, true);

    ConfigRecord full;
    ASSERT_EQ(CollectConfigRecord(form, full), CollectResult::Collected);
    // The 24-byte block has room for ten characters, 3 + 2 * 10 = 23 bytes, so the eleventh is
    // dropped and the length is 2 + 2 * 10 = 22.
    EXPECT_EQ(full.bytes[16], 22);
    EXPECT_EQ(DecodeStringBlock(full.Field(ConfigField::Serial)).text, "ABCDEF1000");
    // The product block starts right behind the serial, so a zero here shows that the long text
    // did not spill over.
    EXPECT_EQ(full.bytes[40], 0);

    CompactConfigRecord compact;
    compact.bytes[25] = 0x77;
    ASSERT_EQ(CollectConfigRecord(form, compact), CollectResult::Collected);
    // The compact serial has eight single-byte places, so three of the eleven characters are lost.
    EXPECT_EQ(DecodeCompactSerial(compact).text, "ABCDEF10");
    EXPECT_EQ(compact.bytes[24], 0);
    // The marker must survive, since byte 25 is neither part of the serial nor written by the
    // collector.
    EXPECT_EQ(compact.bytes[25], 0x77);
}

TEST(FormRoundTrip, FullRecordShownAndCollectedComesBackUnchanged) {
    ConfigRecord original;
    ASSERT_TRUE(BuildDefaultConfig(0x60, original));
    // 0xE0 puts both combos on entry 1, so a collector that ignored them would not reproduce the
    // byte.
    original.SetByte(ConfigField::Attributes, 0xE0);
    // All three strings are present, so the collector, which derives the flags from the check
    // boxes, arrives at the same 0xF0. A bit without its string would not come back.
    original.SetByte(ConfigField::Flags, 0xF0);
    EncodeStringBlock(original.Field(ConfigField::Manufacturer), "Zoq\xE9\xFF");
    // Bytes 12 to 15 get the distinct values 0x1C to 0x1F, so a write to any of them, or a swap,
    // would show up.
    for (std::size_t at = 12; at < 16; ++at)
        original.bytes[at] = static_cast<std::uint8_t>(0x10 + at);

    InMemoryForm form;
    ShowConfigRecord(form, original);
    // Everything but the bytes the collector never touches starts out wrong.
    ConfigRecord collected;
    collected.bytes.fill(0xEE);
    std::copy(original.bytes.begin() + 12, original.bytes.begin() + 16,
              collected.bytes.begin() + 12);
    ASSERT_EQ(CollectConfigRecord(form, collected), CollectResult::Collected);
    // The dump covers every byte, so equal texts mean equal records, and a mismatch prints as
    // readable hex lines.
    EXPECT_EQ(HexDumpText(collected.bytes), HexDumpText(original.bytes));
}

TEST(FormRoundTrip, CompactRecordShownAndCollectedComesBackUnchanged) {
    CompactConfigRecord original;
    ASSERT_TRUE(BuildDefaultConfig(0x20, original));
    original.SetByte(ConfigField::Flags, 0xFE);  // what the collector writes
    // Bytes the compact collector never changes: 8, 9, 11..15 and 25.
    const std::size_t untouched[] = {8, 9, 11, 12, 13, 14, 15, 25};
    // Each of these bytes gets its own value, such as 0x48 for byte 8 and 0x59 for byte 25.
    for (const std::size_t at : untouched)
        original.bytes[at] = static_cast<std::uint8_t>(0x40 + at);

    InMemoryForm form;
    ShowConfigRecord(form, original);
    CompactConfigRecord collected;
    // Byte 24 is not in the untouched list: it starts as 0xEE and has to become 0, because the
    // serial is ticked and the collector then writes it.
    collected.bytes.fill(0xEE);
    for (const std::size_t at : untouched)
        collected.bytes[at] = original.bytes[at];
    ASSERT_EQ(CollectConfigRecord(form, collected), CollectResult::Collected);
    EXPECT_EQ(HexDumpText(collected.bytes), HexDumpText(original.bytes));
}

}  // namespace
}  // namespace lorvane
