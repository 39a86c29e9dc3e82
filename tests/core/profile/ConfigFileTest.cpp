// SPDX-License-Identifier: Apache-2.0
// The .cfg file: the exact text the writer produces in both layouts, round trips, the reading
// rules for hand-written values, and a failed write that leaves the previous file as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/profile/ConfigFile.h"
#include "core/record/StringBlock.h"
#include "platform/RealFiles.h"
#include "support/FaultyStore.h"
#include "support/TempFolder.h"

namespace lorvane {
namespace {

// Exercises saving a chip record to a .cfg file and loading it again, for the full and the compact
// layout. FullRecord and CompactRecord build the inputs; the write tests compare the file's exact
// bytes, and the round-trip tests read the file back and compare whole records. The read tests
// start from text instead, including values a layout has to refuse. The failure tests put a
// FaultyStore in place of the real files and look at what is left on disk.
const std::filesystem::path kData = std::filesystem::path(LORVANE_TEST_DATA) / "cfg";

// Flags and strings are set independently, so a test can build a record whose presence bits
// disagree with its text. MaxPower holds half the milliamperes: 50 here appears as Power=100 in
// the file.
ConfigRecord FullRecord(std::uint8_t flags, std::optional<std::string_view> serial,
                        std::optional<std::string_view> product,
                        std::optional<std::string_view> manufacturer) {
    ConfigRecord record;
    record.SetByte(ConfigField::Flags, flags);
    record.SetWord(ConfigField::VendorId, 0x1A2B);
    record.SetWord(ConfigField::ProductId, 0x00C4);
    record.SetWord(ConfigField::BcdDevice, 0x0200);
    record.SetByte(ConfigField::MaxPower, 50);
    record.SetByte(ConfigField::Attributes, 0x80);
    EncodeStringBlock(record.Field(ConfigField::Serial), serial);
    EncodeStringBlock(record.Field(ConfigField::Product), product);
    EncodeStringBlock(record.Field(ConfigField::Manufacturer), manufacturer);
    return record;
}

// Leaves Flags at its default, as the compact file has no CFG line to carry it; tests that need a
// value set it afterwards.
CompactConfigRecord CompactRecord(std::optional<std::string_view> serial,
                                  std::optional<std::string_view> product) {
    CompactConfigRecord record;
    record.SetWord(ConfigField::VendorId, 0xFFFF);
    record.SetWord(ConfigField::ProductId, 0x0001);
    record.SetByte(ConfigField::MaxPower, 50);
    EncodeCompactSerial(record, serial);
    EncodeCompactProduct(record, product);
    return record;
}

TEST(ConfigFileWrite, FullLayoutText) {
    TempFolder folder;
    const auto file = folder / "QX-60.cfg";
    // Product bit clear although a product is stored: its value is written empty.
    const ConfigRecord record = FullRecord(
        FullFlags::kSerialPresent | FullFlags::kFlowControl | FullFlags::kManufacturerPresent,
        "0001", "Ignored", "Caf\xE9 Ltd");
    // CFG is the sum of the bits set above: serial 0x80, manufacturer 0x20 and flow control 0x10
    // give B0. The manufacturer's byte 0xE9 goes out as it is, not converted to UTF-8.
    EXPECT_EQ(WriteConfigFile(file, "QX-60", record, platform::RealFiles()), ConfigWriteResult{});
    EXPECT_EQ(ReadBytes(file),
              "[MODULE]\r\nChipType=QX-60\r\nVid=1A2B\r\nPid=00C4\r\nBCD=0200\r\nPower=100\r\n"
              "Attributes=80\r\nCFG=B0\r\nSN=0001\r\nPROD=\r\nMAU=Caf\xE9 Ltd\r\n");
}

TEST(ConfigFileWrite, CompactLayoutText) {
    TempFolder folder;
    const auto file = folder / "QX20.cfg";
    EXPECT_EQ(WriteConfigFile(file, "QX20", CompactRecord("ABCDEFGH", "USB2.0 serial"),
                              platform::RealFiles()),
              ConfigWriteResult{});
    EXPECT_EQ(ReadBytes(file),
              "[MODULE]\r\nChipType=QX20\r\nVid=FFFF\r\nPid=0001\r\nPower=100\r\nSN=ABCDEFGH\r\n"
              "PROD=USB2.0 serial\r\n");

    // Absent strings and an empty chip name still get their lines, so the set of keys does not
    // depend on the record.
    EXPECT_EQ(
        WriteConfigFile(file, "", CompactRecord(std::nullopt, std::nullopt), platform::RealFiles()),
        ConfigWriteResult{});
    EXPECT_EQ(ReadBytes(file),
              "[MODULE]\r\nChipType=\r\nVid=FFFF\r\nPid=0001\r\nPower=100\r\nSN=\r\nPROD=\r\n");
}

TEST(ConfigFileWrite, ALineEndInAChipsTextAddsNoLineToTheFile) {
    TempFolder folder;
    const auto file = folder / "chip.cfg";
    // The serial is ten characters long with its line end, which fits the full layout; what
    // shortens it is the writer's cut at the first CR or LF, not the field's capacity.
    const ConfigRecord record = FullRecord(FullFlags::kSerialPresent | FullFlags::kProductPresent,
                                           "01\r\nCFG=00", "P\nQ", std::nullopt);
    // The chip name comes from the caller and is cut by the same rule, otherwise a second Vid line
    // would stand before the real one and win on reading.
    ASSERT_EQ(WriteConfigFile(file, "QX-60\r\nVid=FFFF", record, platform::RealFiles()),
              ConfigWriteResult{});
    EXPECT_EQ(ReadBytes(file),
              "[MODULE]\r\nChipType=QX-60\r\nVid=1A2B\r\nPid=00C4\r\nBCD=0200\r\nPower=100\r\n"
              "Attributes=80\r\nCFG=C0\r\nSN=01\r\nPROD=P\r\nMAU=\r\n");
}

TEST(ConfigFileWrite, StartsFromAnEmptyFileAndKeepsItsPermissions) {
    TempFolder folder;
    const auto file = folder / "old.cfg";
    // Has a key and a section the writer does not know; neither may survive the save.
    WriteBytes(file, "[MODULE]\r\nPROD=old\r\nExtra=1\r\n[Other]\r\nx=1\r\n");
    const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    std::filesystem::permissions(file, mode);
    ASSERT_EQ(WriteConfigFile(file, "QX20", CompactRecord("1", "P"), platform::RealFiles()),
              ConfigWriteResult{});
    EXPECT_EQ(ReadBytes(file),
              "[MODULE]\r\nChipType=QX20\r\nVid=FFFF\r\nPid=0001\r\nPower=100\r\nSN=1\r\n"
              "PROD=P\r\n");
#ifndef _WIN32  // Windows keeps no POSIX permission bits.
    EXPECT_EQ(std::filesystem::status(file).permissions(), mode);
#endif
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(ConfigFileRoundTrip, FullLayoutGivesBackTheRecord) {
    // The first case fills serial and product to capacity, 10 and 18 characters, and puts bytes
    // above 0x7F into the manufacturer. The quoted texts would lose their outer blanks or quotes
    // under the profile reading rules if they were written bare.
    const ConfigRecord cases[] = {
        FullRecord(0xF0, "0123456789", "ABCDEFGHIJKLMNOPQR", "\x01\x7F\x80\xFF"),
        FullRecord(0x00, std::nullopt, std::nullopt, std::nullopt),
        FullRecord(FullFlags::kProductPresent | 0x0F, std::nullopt, " quoted \"x\" ", std::nullopt),
        FullRecord(FullFlags::kSerialPresent, "'a'", std::nullopt, std::nullopt),
    };
    TempFolder folder;
    const auto file = folder / "round.cfg";
    for (ConfigRecord record : cases) {
        // The largest byte is written as 510, just within the limit of 511, and must halve back to
        // 255.
        record.SetByte(ConfigField::MaxPower, 255);
        record.SetByte(ConfigField::Attributes, 0xE0);
        ASSERT_EQ(WriteConfigFile(file, "chip", record, platform::RealFiles()),
                  ConfigWriteResult{});
        ConfigRecord back;
        ReadConfigFile(file, back, platform::RealFiles());
        EXPECT_EQ(back, record) << ReadBytes(file);
    }
}

TEST(ConfigFileRoundTrip, AStringWhoseBitIsSetWithoutTextComesBackAbsent) {
    TempFolder folder;
    const auto file = folder / "round.cfg";
    // Bits 0xE0 claim all three strings but only the product has text. Empty SN and MAU lines
    // clear their bits on reading: 0xE0 less 0x80 and 0x20 leaves 0x40.
    ASSERT_EQ(WriteConfigFile(file, "chip", FullRecord(0xE0, std::nullopt, "P", std::nullopt),
                              platform::RealFiles()),
              ConfigWriteResult{});
    ConfigRecord back;
    ReadConfigFile(file, back, platform::RealFiles());
    EXPECT_EQ(back, FullRecord(FullFlags::kProductPresent, std::nullopt, "P", std::nullopt));
}

TEST(ConfigFileRoundTrip, CompactLayoutGivesBackTheRecord) {
    struct Case {
        std::optional<std::string_view> serial;
        std::optional<std::string_view> product;
        // Flags the reader gives: with no CFG line it derives them from whether SN is empty.
        std::uint8_t flagsBack;
    };
    const Case cases[] = {
        {"ABCDEFGH", "USB2.0 serial", 0},
        {std::nullopt, "ABCDEFGHIJKLMNOPQR", kCompactFlagsSerialEmpty},
        {"1", std::nullopt, 0},
    };
    TempFolder folder;
    const auto file = folder / "round.cfg";
    for (const Case& c : cases) {
        CompactConfigRecord record = CompactRecord(c.serial, c.product);
        // Twice 127 is 254, the largest even power the compact limit of 255 lets through.
        record.SetByte(ConfigField::MaxPower, 127);
        // Has no line in the file, so this value does not come back; the record gets the expected
        // flags only after it was written.
        record.SetByte(ConfigField::Flags, kCompactFlagsFromForm);
        ASSERT_EQ(WriteConfigFile(file, "chip", record, platform::RealFiles()),
                  ConfigWriteResult{});
        CompactConfigRecord back;
        ReadConfigFile(file, back, platform::RealFiles());
        record.SetByte(ConfigField::Flags, c.flagsBack);
        EXPECT_EQ(back, record) << ReadBytes(file);
    }
}

struct ValueCase {
    const char* module;  // the lines of [MODULE]
    std::function<void(const ConfigRecord&)> check;
};

TEST(ConfigFileRead, ValueRules) {
    // Hex words use the first four characters and hex bytes the first two; in a word, one bad
    // digit among them gives 0 for the whole. Power is decimal and halved without remainder, so
    // 500 and 501 both give 250.
    const ValueCase cases[] = {
        {"Vid=ABCD\r\nPid=abcd\r\nBCD=12G4\r\n",
         [](const ConfigRecord& r) {
             EXPECT_EQ(r.Word(ConfigField::VendorId), 0xABCD);
             EXPECT_EQ(r.Word(ConfigField::ProductId), 0xABCD);
             EXPECT_EQ(r.Word(ConfigField::BcdDevice), 0);
         }},
        {"Vid=0x1234\r\nPid=123456\r\nBCD= 1 2\r\n",
         [](const ConfigRecord& r) {
             EXPECT_EQ(r.Word(ConfigField::VendorId), 0);  // "0x12"
             EXPECT_EQ(r.Word(ConfigField::ProductId), 0x1234);
             EXPECT_EQ(r.Word(ConfigField::BcdDevice), 0);  // "1 2" after trimming
         }},
        {"Power=500\r\n",
         [](const ConfigRecord& r) { EXPECT_EQ(r.Byte(ConfigField::MaxPower), 250); }},
        {"Power=501\r\n",
         [](const ConfigRecord& r) { EXPECT_EQ(r.Byte(ConfigField::MaxPower), 250); }},
        // The whole value counts, not its first three characters.
        {"Power=0500\r\n",
         [](const ConfigRecord& r) { EXPECT_EQ(r.Byte(ConfigField::MaxPower), 250); }},
        {"Power=\r\n", [](const ConfigRecord& r) { EXPECT_EQ(r.Byte(ConfigField::MaxPower), 0); }},
        {"Power=mA\r\n",
         [](const ConfigRecord& r) { EXPECT_EQ(r.Byte(ConfigField::MaxPower), 0); }},
        {"Power=+64\r\n",
         [](const ConfigRecord& r) { EXPECT_EQ(r.Byte(ConfigField::MaxPower), 32); }},
        {"Attributes=C0x\r\nCFG=1F0\r\n",
         [](const ConfigRecord& r) {
             EXPECT_EQ(r.Byte(ConfigField::Attributes), 0xC0);
             EXPECT_EQ(r.Byte(ConfigField::Flags), 0x1F);
         }},
        {"CFG=F0\r\nSN=\r\nPROD=abc\r\nMAU=\r\n",
         [](const ConfigRecord& r) {
             // 0xF0 loses 0x80 and 0x20 for the empty SN and MAU and keeps 0x40 for PROD and the
             // flow control bit 0x10. The next case shows the reverse: CFG=0 gains 0x20 from a
             // manufacturer text.
             EXPECT_EQ(r.Byte(ConfigField::Flags), 0x50);
             EXPECT_EQ(DecodeStringBlock(r.Field(ConfigField::Serial)), DecodedText{});
             EXPECT_EQ(DecodeStringBlock(r.Field(ConfigField::Product)),
                       (DecodedText{true, "abc"}));
         }},
        {"CFG=0\r\nMAU=m\r\n",
         [](const ConfigRecord& r) { EXPECT_EQ(r.Byte(ConfigField::Flags), 0x20); }},
    };
    TempFolder folder;
    const auto file = folder / "values.cfg";
    for (const ValueCase& c : cases) {
        WriteBytes(file, std::string("[MODULE]\r\n") + c.module);
        ConfigRecord record;
        ReadConfigFile(file, record, platform::RealFiles());
        SCOPED_TRACE(c.module);
        c.check(record);
    }
}

TEST(ConfigFileRead, StringsBeyondAFieldAreCutToItsCapacity) {
    TempFolder folder;
    const auto file = folder / "long.cfg";
    // Both are over the 18 characters these fields take. Unlike a serial that is too long, they
    // are cut and the file still loads.
    const std::string strings = "PROD=" + std::string(30, 'p') + "\r\nMAU=" + std::string(19, 'm');
    WriteBytes(file, "[MODULE]\r\nSN=ABCDEFGHIJ\r\n" + strings + "\r\n");
    ConfigRecord full;
    ASSERT_TRUE(ReadConfigFile(file, full, platform::RealFiles()).read);
    EXPECT_EQ(DecodeStringBlock(full.Field(ConfigField::Serial)).text, "ABCDEFGHIJ");
    // The first byte of a string block is its length: 2 bytes of head plus 2 for each character,
    // here 2 + 2 * 10.
    EXPECT_EQ(full.Field(ConfigField::Serial)[0], 22);
    EXPECT_EQ(DecodeStringBlock(full.Field(ConfigField::Product)).text, std::string(18, 'p'));
    EXPECT_EQ(DecodeStringBlock(full.Field(ConfigField::Manufacturer)).text, std::string(18, 'm'));
    EXPECT_EQ(full.Field(ConfigField::Product)[0], 38);
    // The text ends at byte 37, so index 39 must still be zero; a cut that came too late would
    // show here.
    EXPECT_EQ(full.Field(ConfigField::Product)[39], 0);

    // The serial shrinks to eight characters, because the compact layout refuses ten instead of
    // cutting them.
    WriteBytes(file, "[MODULE]\r\nSN=ABCDEFGH\r\n" + strings + "\r\n");
    CompactConfigRecord compact;
    ASSERT_TRUE(ReadConfigFile(file, compact, platform::RealFiles()).read);
    EXPECT_EQ(DecodeCompactSerial(compact).text, "ABCDEFGH");
    // Byte 25 stands right before the product block, whose length byte 38 is at 26; a serial of
    // full length must not reach it.
    EXPECT_EQ(compact.bytes[25], 0);
    EXPECT_EQ(DecodeCompactProduct(compact).text, std::string(18, 'p'));
    EXPECT_EQ(compact.bytes[26], 38);
}

TEST(ConfigFileRead, RefusesAPowerOrSerialTheLayoutCannotHold) {
    // Cut or kept to their low bits, such values would write another power or serial than the
    // file names: Power=600 used to write 88 mA, an SN of 5,000 characters its first 10.
    using Limit = std::optional<ConfigValueBeyondLimit>;
    // 511 / 2 is 255, the largest value the power byte holds; 512 / 2 would be 256.
    const Limit fullPower = ConfigValueBeyondLimit{ConfigKey::Power, 511};
    // The compact limit applies to the number before halving, so 256 is refused although 128 would
    // fit the byte.
    const Limit compactPower = ConfigValueBeyondLimit{ConfigKey::Power, 255};
    const Limit fullSerial = ConfigValueBeyondLimit{ConfigKey::SN, 10};
    const Limit compactSerial = ConfigValueBeyondLimit{ConfigKey::SN, 8};
    struct LimitCase {
        std::string module;  // the lines of [MODULE]
        Limit full;
        Limit compact;
    };
    // Values on either side of each limit. With Power=511 and a serial of ten characters the
    // compact layout reports the power, although both are too large.
    const LimitCase cases[] = {
        {"Power=255\r\nSN=ABCDEFGH\r\n", std::nullopt, std::nullopt},
        {"Power=256\r\n", std::nullopt, compactPower},
        {"Power=511\r\nSN=ABCDEFGHIJ\r\n", std::nullopt, compactPower},
        {"Power=254\r\nSN=ABCDEFGHI\r\n", std::nullopt, compactSerial},
        {"Power=512\r\n", fullPower, compactPower},
        {"Power=600\r\n", fullPower, compactPower},
        // Its first three characters would be 100.
        {"Power=1000\r\n", fullPower, compactPower},
        {"Power=-2\r\n", fullPower, compactPower},
        {"SN=ABCDEFGHIJK\r\n", fullSerial, compactSerial},
        {"SN=" + std::string(5000, '7') + "\r\n", fullSerial, compactSerial},
        // Power is looked at first.
        {"SN=ABCDEFGHIJK\r\nPower=999\r\n", fullPower, compactPower},
    };
    TempFolder folder;
    const auto file = folder / "limits.cfg";
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.module.substr(0, 40));
        // Vid is valid and comes first, so it shows whether a refused file still changed the
        // record.
        WriteBytes(file, "[MODULE]\r\nVid=1A2B\r\n" + c.module);
        ConfigRecord full;
        const ConfigFileRead fullRead = ReadConfigFile(file, full, platform::RealFiles());
        EXPECT_EQ(fullRead.beyondLimit, c.full);
        EXPECT_EQ(fullRead.read, !c.full);
        // A refused file gives nothing to the record, not even its valid Vid.
        EXPECT_EQ(full.Word(ConfigField::VendorId), c.full ? 0 : 0x1A2B);
        CompactConfigRecord compact;
        const ConfigFileRead compactRead = ReadConfigFile(file, compact, platform::RealFiles());
        EXPECT_EQ(compactRead.beyondLimit, c.compact);
        EXPECT_EQ(compactRead.read, !c.compact);
        EXPECT_EQ(compact.Word(ConfigField::VendorId), c.compact ? 0 : 0x1A2B);
    }
}

TEST(ConfigFileRead, HandWrittenFile) {
    ConfigRecord record;
    ReadConfigFile(kData / "handwritten-full.cfg", record, platform::RealFiles());
    ConfigRecord expected;
    expected.SetWord(ConfigField::VendorId, 0xABCD);  // the first of two Vid keys
    expected.SetWord(ConfigField::ProductId, 0);      // "0x12"
    expected.SetWord(ConfigField::BcdDevice, 0x0200);
    expected.SetByte(ConfigField::MaxPower, 250);  // "500 mA" read as "500"
    expected.SetByte(ConfigField::Attributes, 0xA0);
    // CFG f0 with an empty serial, a product and a manufacturer.
    expected.SetByte(ConfigField::Flags, 0x70);
    // The ending blank is part of the value; blanks at the edge survive reading only inside
    // quotes.
    EncodeStringBlock(expected.Field(ConfigField::Product), "Dual Port ");
    EncodeStringBlock(expected.Field(ConfigField::Manufacturer), "Acme Tools");
    EXPECT_EQ(record, expected);
}

TEST(ConfigFileRead, WithoutAModuleSection) {
    // A file without the section reads as empty values; a missing file is no file to load.
    for (const auto& file : {kData / "no-module.cfg", kData / "missing.cfg"}) {
        const bool exists = file.filename() != "missing.cfg";
        ConfigRecord full;
        // Filled with a pattern so that a read that leaves old bytes in place is noticed, for the
        // missing file as well.
        full.bytes.fill(0xAA);
        EXPECT_EQ(ReadConfigFile(file, full, platform::RealFiles()).read, exists);
        EXPECT_EQ(full, ConfigRecord{}) << file;

        CompactConfigRecord compact;
        compact.bytes.fill(0xAA);
        ReadConfigFile(file, compact, platform::RealFiles());
        CompactConfigRecord expected;
        // An existing file has an empty serial and gets the flags for that; a missing one gives no
        // values, so Flags stays at its default.
        if (exists)
            expected.SetByte(ConfigField::Flags, kCompactFlagsSerialEmpty);
        EXPECT_EQ(compact, expected) << file;
    }
}

TEST(ConfigFileRead, CompactFileReadInTheFullLayout) {
    TempFolder folder;
    const auto file = folder / "compact.cfg";
    ASSERT_EQ(WriteConfigFile(file, "QX20", CompactRecord("SN01", "Prod"), platform::RealFiles()),
              ConfigWriteResult{});
    ConfigRecord record;
    ReadConfigFile(file, record, platform::RealFiles());
    // BCD, Attributes and CFG are not in a compact file and read as zero. The presence bits come
    // from the texts alone: 0x80 and 0x40.
    ConfigRecord expected;
    expected.SetWord(ConfigField::VendorId, 0xFFFF);
    expected.SetWord(ConfigField::ProductId, 0x0001);
    expected.SetByte(ConfigField::MaxPower, 50);
    expected.SetByte(ConfigField::Flags, FullFlags::kSerialPresent | FullFlags::kProductPresent);
    EncodeStringBlock(expected.Field(ConfigField::Serial), "SN01");
    EncodeStringBlock(expected.Field(ConfigField::Product), "Prod");
    EXPECT_EQ(record, expected);
}

// The keys are written at once: a failed write names the first key and keeps the previous file.
template <typename Record, std::size_t KeyCount>
void FailTheWriteOfTheKeys(const Record& record, const std::array<ConfigKey, KeyCount>& keys) {
    // The comment, the LF line ends and the different Vid make even a partial rewrite visible.
    const std::string previous = "; mine\n[MODULE]\nVid=1234\n";
    TempFolder folder;
    const auto file = folder / "mine.cfg";
    WriteBytes(file, previous);
    FaultyStore store;
    store.failingReplace = 1;
    EXPECT_EQ(WriteConfigFile(file, "chip", record, store),
              (ConfigWriteResult{ConfigWriteOutcome::KeyFailed, keys.front()}));
    EXPECT_EQ(ReadBytes(file), previous);
    EXPECT_EQ(folder.EntryCount(), 1u) << "the half-built file is removed";
}

TEST(ConfigFileWriteFailure, AFailedWriteOfTheKeysLeavesThePreviousFileAsItWas) {
    FailTheWriteOfTheKeys(FullRecord(0xE0, "1", "2", "3"), kFullLayoutKeys);
    FailTheWriteOfTheKeys(CompactRecord("1", "2"), kCompactLayoutKeys);
}

TEST(ConfigFileWriteFailure, CreationAndReplacementFailures) {
    TempFolder folder;
    const auto file = folder / "mine.cfg";
    const ConfigRecord record = FullRecord(0, std::nullopt, std::nullopt, std::nullopt);
    const ConfigWriteResult creationFailed{ConfigWriteOutcome::CreationFailed};

    FaultyStore noTemporary;
    noTemporary.failingReplace = 1;
    // Unlike the default fault, this one is reported as CreationFailed and names no key.
    noTemporary.failingReplaceOutcome = FileReplaceOutcome::NotCreated;
    EXPECT_EQ(WriteConfigFile(file, "chip", record, noTemporary), creationFailed);
    EXPECT_EQ(folder.EntryCount(), 0u) << "an absent file stays absent";

    WriteBytes(file, "old");
    FaultyStore noMove;
    noMove.failingReplace = 1;
    noMove.failingReplaceOutcome = FileReplaceOutcome::NotMoved;
    EXPECT_EQ(WriteConfigFile(file, "chip", record, noMove), creationFailed);
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(folder.EntryCount(), 1u);

    // A save is one replacement.
    FaultyStore counted;
    // No fault is set, so the store only counts. More than one replacement would leave room for a
    // file with half its keys.
    EXPECT_EQ(WriteConfigFile(file, "chip", record, counted), ConfigWriteResult{});
    EXPECT_EQ(counted.replaceCalls, 1);
    EXPECT_EQ(folder.EntryCount(), 1u);

    // The folder is not made on the way; the real file system leads to the same result as the
    // faults above.
    EXPECT_EQ(
        WriteConfigFile(folder / "missing-folder" / "x.cfg", "chip", record, platform::RealFiles()),
        creationFailed);
}

}  // namespace
}  // namespace lorvane
