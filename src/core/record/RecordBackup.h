// SPDX-License-Identifier: Apache-2.0
// A raw backup of a chip's configuration record: a small header that says what the record is, then
// the record's bytes exactly as the chip gave them (unnamed bytes included). All numbers are
// little-endian.
//
//   offset size
//        0    8  magic "LORVBAK" and a zero byte
//        8    1  format version, 1
//        9    1  the chip type code of the chip the record was read from
//       10    1  the layout: 0 full, 1 compact
//       11    1  zero
//       12    4  the record's size in bytes (120 full, 64 compact)
//       16    4  CRC-32 (IEEE 802.3, as zlib computes it) of the record's bytes
//       20    …  the record
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/record/ConfigRecord.h"

namespace lorvane {

inline constexpr std::size_t kBackupHeaderSize = 20;
inline constexpr std::size_t kBackupFileSize = kBackupHeaderSize + kFullRecordSize;

// CRC-32 of the bytes, reflected polynomial 0xEDB88320, starting from and ending with all ones.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// The backup file's bytes for a record of `layout` read from a chip of `chipType`.
std::string MakeRecordBackup(std::uint8_t chipType, ConfigLayout layout,
                             std::span<const std::uint8_t> record);

enum class BackupCheck {
    Good,
    // No backup of this program: another magic or version, or shorter than its header.
    NotABackup,
    // The header's size or layout does not fit the bytes that follow, or the checksum differs.
    Damaged,
    // A good backup, but of a chip of another type (so another family) than the target.
    OtherChipType,
    // A good backup of a record of another size than the target chip's layout.
    OtherSize,
};

struct RecordBackup {
    BackupCheck check = BackupCheck::NotABackup;
    std::uint8_t chipType = 0;
    ConfigLayout layout = ConfigLayout::Full;
    std::vector<std::uint8_t> record;  // the record's bytes when the file is whole
};

// Reads a backup file's bytes; `check` says Good, NotABackup or Damaged.
RecordBackup ReadRecordBackup(std::span<const std::uint8_t> file);

// Whether a good backup may be restored to a chip of `chipType` whose records have `layout`: the
// same chip type and the same record size. A backup that is not good keeps its own check.
BackupCheck CheckRestoreTarget(const RecordBackup& backup, std::uint8_t chipType,
                               ConfigLayout layout);

}  // namespace lorvane
