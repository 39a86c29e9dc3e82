// SPDX-License-Identifier: Apache-2.0
// Record backups: the header at its literal offsets, a round trip of both layouts, every kind of
// damage refused, and the restore checks against the target chip.
#include "core/record/RecordBackup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lorvane {
namespace {

// The values run 3, 10, 17 and so on, modulo 256. As 7 is odd, no value repeats within 256 bytes,
// so a record byte that is lost, moved or swapped changes the comparison.
std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

// Unsigned bytes let the tests compare single positions with values of 0x80 and above, which a
// signed char would make negative. Copying by iterators keeps the zero bytes inside a backup.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(RecordBackup, Crc32IsTheStandardCheckValue) {
    const std::vector<std::uint8_t> digits = Bytes("123456789");
    // This one value depends on the polynomial, the bit order, the starting value and the final
    // inversion together. With no input, the starting value and the inversion cancel out to 0.
    EXPECT_EQ(Crc32(digits), 0xCBF43926u);
    EXPECT_EQ(Crc32({}), 0u);
}

TEST(RecordBackup, TheHeaderSaysWhatTheRecordIs) {
    const std::vector<std::uint8_t> record = Pattern(kFullRecordSize);
    const std::vector<std::uint8_t> file =
        Bytes(MakeRecordBackup(0x60, ConfigLayout::Full, record));
    // A fatal check, because the lines below index the file directly: 20 header bytes, then the
    // 120 of the record.
    ASSERT_EQ(file.size(), 20u + 120u);
    // The length 8 is given because the magic ends in a zero byte, at which a plain C string would
    // stop after seven letters.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), std::string("LORVBAK\0", 8));
    EXPECT_EQ(file[8], 1);     // version
    EXPECT_EQ(file[9], 0x60);  // chip type
    EXPECT_EQ(file[10], 0);    // full layout
    EXPECT_EQ(file[12], 120);
    // The size is little-endian over bytes 12 to 15, so 120 fits in the first and leaves the other
    // three zero.
    EXPECT_EQ(file[13] | file[14] | file[15], 0);
    const std::uint32_t crc = Crc32(record);
    // The top byte is made unsigned before the shift; as an int, a value of 0x80 or more would be
    // shifted into the sign bit.
    EXPECT_EQ(file[16] | (file[17] << 8) | (file[18] << 16) |
                  (static_cast<std::uint32_t>(file[19]) << 24),
              crc);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 20, file.end()), record);
}

TEST(RecordBackup, BothLayoutsComeBackAsTheyWere) {
    const struct {
        std::uint8_t chipType;
        ConfigLayout layout;
    } cases[] = {{0x60, ConfigLayout::Full}, {0x20, ConfigLayout::Compact}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> record = Pattern(RecordSize(c.layout));
        const std::vector<std::uint8_t> file =
            Bytes(MakeRecordBackup(c.chipType, c.layout, record));
        const RecordBackup backup = ReadRecordBackup(file);
        EXPECT_EQ(backup.check, BackupCheck::Good);
        EXPECT_EQ(backup.chipType, c.chipType);
        EXPECT_EQ(backup.layout, c.layout);
        EXPECT_EQ(backup.record, record);
    }
}

// The expected result depends on where reading fails. Fewer than 20 bytes, another magic or
// another version means the file is not a backup at all; past that point, a size, layout or
// checksum that disagrees with the rest means a damaged one.
TEST(RecordBackup, DamageIsRefused) {
    const std::vector<std::uint8_t> good =
        Bytes(MakeRecordBackup(0x60, ConfigLayout::Full, Pattern(kFullRecordSize)));
    const struct {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> change;
        BackupCheck check;
    } cases[] = {
        {"empty", [](auto& f) { f.clear(); }, BackupCheck::NotABackup},
        {"header cut", [](auto& f) { f.resize(19); }, BackupCheck::NotABackup},
        {"other magic", [](auto& f) { f[0] = 'X'; }, BackupCheck::NotABackup},
        {"newer version", [](auto& f) { f[8] = 2; }, BackupCheck::NotABackup},
        {"record cut", [](auto& f) { f.pop_back(); }, BackupCheck::Damaged},
        {"a byte more", [](auto& f) { f.push_back(0); }, BackupCheck::Damaged},
        {"record byte changed", [](auto& f) { f[60] ^= 0x01; }, BackupCheck::Damaged},
        {"checksum changed", [](auto& f) { f[19] ^= 0x80; }, BackupCheck::Damaged},
        {"size says compact", [](auto& f) { f[12] = 64; }, BackupCheck::Damaged},
        {"layout says compact", [](auto& f) { f[10] = 1; }, BackupCheck::Damaged},
        {"unknown layout", [](auto& f) { f[10] = 7; }, BackupCheck::Damaged},
    };
    for (const auto& c : cases) {
        // Each case changes its own copy, so exactly one fault is present at a time.
        std::vector<std::uint8_t> file = good;
        c.change(file);
        const RecordBackup backup = ReadRecordBackup(file);
        EXPECT_EQ(backup.check, c.check) << c.name;
        // A refused file must hand out no record bytes, so a caller that overlooks the check has
        // nothing to write.
        EXPECT_TRUE(backup.record.empty()) << c.name;
    }
}

TEST(RecordBackup, ARestoreNeedsTheSameChipTypeAndSize) {
    const RecordBackup full = ReadRecordBackup(
        Bytes(MakeRecordBackup(0x60, ConfigLayout::Full, Pattern(kFullRecordSize))));
    // Only the check differs from the good backup. Its chip type and layout still match the target
    // in the last case, so the refusal there can come only from the check.
    RecordBackup damaged = full;
    damaged.check = BackupCheck::Damaged;
    const struct {
        const RecordBackup* backup;
        std::uint8_t chipType;
        ConfigLayout layout;
        BackupCheck check;
    } cases[] = {
        {&full, 0x60, ConfigLayout::Full, BackupCheck::Good},
        {&full, 0xA0, ConfigLayout::Full, BackupCheck::OtherChipType},
        {&full, 0x60, ConfigLayout::Compact, BackupCheck::OtherSize},
        {&damaged, 0x60, ConfigLayout::Full, BackupCheck::Damaged},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckRestoreTarget(*c.backup, c.chipType, c.layout), c.check);
}

}  // namespace
}  // namespace lorvane
