// SPDX-License-Identifier: Apache-2.0
// Writing, reading and checking record backups (see RecordBackup.h).
#include "core/record/RecordBackup.h"

#include <string_view>

namespace lorvane {

namespace {

// The explicit length 8 keeps the zero byte in the view; built from the literal alone it would end
// after the 7 letters.
constexpr std::string_view kMagic{"LORVBAK\0", 8};
constexpr std::uint8_t kFormatVersion = 1;
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kChipTypeAt = 9;
constexpr std::size_t kLayoutAt = 10;
constexpr std::size_t kSizeAt = 12;
constexpr std::size_t kChecksumAt = 16;
constexpr std::uint8_t kFullLayoutCode = 0;
constexpr std::uint8_t kCompactLayoutCode = 1;

void PutLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The caller makes sure that four bytes exist from `at`; ReadRecordBackup checks the header's
// length first.
std::uint32_t LittleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

}  // namespace

// Works bit by bit without a table. Empty input gives 0, as the two inversions cancel out.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t kPolynomial = 0xEDB88320;
    std::uint32_t crc = 0xFFFFFFFF;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        // The lowest bit leaves first, and the polynomial is folded in only when that bit was 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? kPolynomial : 0);
    }
    return crc ^ 0xFFFFFFFF;
}

std::string MakeRecordBackup(std::uint8_t chipType, ConfigLayout layout,
                             std::span<const std::uint8_t> record) {
    // The zero fill also supplies byte 11, which nothing below sets.
    std::string file(kBackupHeaderSize, '\0');
    file.replace(0, kMagic.size(), kMagic);
    file[kVersionAt] = static_cast<char>(kFormatVersion);
    file[kChipTypeAt] = static_cast<char>(chipType);
    file[kLayoutAt] =
        static_cast<char>(layout == ConfigLayout::Full ? kFullLayoutCode : kCompactLayoutCode);
    // Stores the span's own size, so a record that does not fit `layout` gives a file that
    // ReadRecordBackup reports as Damaged.
    PutLittleEndian32(file, kSizeAt, static_cast<std::uint32_t>(record.size()));
    PutLittleEndian32(file, kChecksumAt, Crc32(record));
    file.append(reinterpret_cast<const char*>(record.data()), record.size());
    return file;
}

RecordBackup ReadRecordBackup(std::span<const std::uint8_t> file) {
    RecordBackup backup;
    // The length test must come first: it keeps the magic and header reads below within the file.
    if (file.size() < kBackupHeaderSize ||
        std::string_view(reinterpret_cast<const char*>(file.data()), kMagic.size()) != kMagic ||
        file[kVersionAt] != kFormatVersion)
        return backup;
    // From here on each early return means Damaged, until every check has passed.
    backup.check = BackupCheck::Damaged;
    const std::uint8_t layoutCode = file[kLayoutAt];
    if (layoutCode != kFullLayoutCode && layoutCode != kCompactLayoutCode)
        return backup;
    backup.layout = layoutCode == kFullLayoutCode ? ConfigLayout::Full : ConfigLayout::Compact;
    backup.chipType = file[kChipTypeAt];
    const std::span<const std::uint8_t> record = file.subspan(kBackupHeaderSize);
    // The stored size and the bytes present must both match, so a cut or lengthened file fails: a
    // full backup is exactly 20 + 120 = 140 bytes.
    if (LittleEndian32(file, kSizeAt) != RecordSize(backup.layout) ||
        record.size() != RecordSize(backup.layout) ||
        LittleEndian32(file, kChecksumAt) != Crc32(record))
        return backup;
    backup.check = BackupCheck::Good;
    // Filled only for a good backup; a damaged one leaves `record` empty, even if its layout and
    // chip type were read.
    backup.record.assign(record.begin(), record.end());
    return backup;
}

BackupCheck CheckRestoreTarget(const RecordBackup& backup, std::uint8_t chipType,
                               ConfigLayout layout) {
    if (backup.check != BackupCheck::Good)
        return backup.check;
    if (backup.chipType != chipType)
        return BackupCheck::OtherChipType;
    // The two layouts differ in size (120 and 64), so equal sizes also mean equal layouts.
    if (backup.record.size() != RecordSize(layout))
        return BackupCheck::OtherSize;
    return BackupCheck::Good;
}

}  // namespace lorvane
