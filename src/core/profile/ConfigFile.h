// SPDX-License-Identifier: Apache-2.0
// The .cfg configuration file: an INI text with the one section MODULE that holds the editable
// configuration of one chip, one key a field, in the keys of the record's layout. The text is
// bytes: the form's Latin-1 texts as their bytes, CR LF line ends.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/profile/ProfileFile.h"
#include "core/record/ConfigRecord.h"

namespace lorvane {

inline constexpr std::string_view kConfigSection = "MODULE";

// A real configuration file is a few hundred bytes; a larger one than this is not one.
inline constexpr std::size_t kConfigFileLimit = 1024 * 1024;

enum class ConfigKey { ChipType, Vid, Pid, BCD, Power, Attributes, CFG, SN, PROD, MAU };

struct ConfigKeyName {
    ConfigKey key;
    std::string_view name;
};

// The keys as the file spells them.
inline constexpr std::array<ConfigKeyName, 10> kConfigKeyNames{{
    {ConfigKey::ChipType, "ChipType"},
    {ConfigKey::Vid, "Vid"},
    {ConfigKey::Pid, "Pid"},
    {ConfigKey::BCD, "BCD"},
    {ConfigKey::Power, "Power"},
    {ConfigKey::Attributes, "Attributes"},
    {ConfigKey::CFG, "CFG"},
    {ConfigKey::SN, "SN"},
    {ConfigKey::PROD, "PROD"},
    {ConfigKey::MAU, "MAU"},
}};

constexpr std::string_view KeyName(ConfigKey key) {
    for (const ConfigKeyName& entry : kConfigKeyNames) {
        if (entry.key == key)
            return entry.name;
    }
    return {};
}

// The keys each layout writes, in the order written.
inline constexpr std::array<ConfigKey, 10> kFullLayoutKeys{
    ConfigKey::ChipType,   ConfigKey::Vid, ConfigKey::Pid, ConfigKey::BCD,  ConfigKey::Power,
    ConfigKey::Attributes, ConfigKey::CFG, ConfigKey::SN,  ConfigKey::PROD, ConfigKey::MAU};
inline constexpr std::array<ConfigKey, 6> kCompactLayoutKeys{ConfigKey::ChipType, ConfigKey::Vid,
                                                             ConfigKey::Pid,      ConfigKey::Power,
                                                             ConfigKey::SN,       ConfigKey::PROD};

enum class ConfigWriteOutcome {
    Written,
    // The file could not be created, or the finished file could not take the old one's place.
    CreationFailed,
    // Writing `failedKey` failed. The keys are written at once, so a failed write of them
    // names the first key of the layout.
    KeyFailed,
};

struct ConfigWriteResult {
    ConfigWriteOutcome outcome = ConfigWriteOutcome::Written;
    ConfigKey failedKey = ConfigKey::ChipType;  // meaningful for KeyFailed only
    bool operator==(const ConfigWriteResult&) const = default;
};

// Writes the file from nothing: every key of the layout in order, ChipType being `chipName`
// (Latin-1 bytes). The keys are put together in memory and replace `file` at once (one durable
// replacement, ProfileStore::Replace); on a failure `file` keeps its previous content (or stays
// absent) and no temporary file stays.
ConfigWriteResult WriteConfigFile(const std::filesystem::path& file, std::string_view chipName,
                                  const ConfigRecord& record, ProfileStore& store);
ConfigWriteResult WriteConfigFile(const std::filesystem::path& file, std::string_view chipName,
                                  const CompactConfigRecord& record, ProfileStore& store);

// A value that the record's layout cannot hold: `Power` outside 0 to `limit` milliamperes, or an
// `SN` longer than `limit` characters.
struct ConfigValueBeyondLimit {
    ConfigKey key = ConfigKey::Power;
    long limit = 0;
    bool operator==(const ConfigValueBeyondLimit&) const = default;
};

struct ConfigFileRead {
    // False, with the record all zero, for a file that does not exist, is no regular file, is
    // larger than kConfigFileLimit or cannot be read, for a UTF-16 file (an editor's "Unicode"),
    // whose keys the 8-bit reader cannot find, and for a file with a value beyond its limit.
    bool read = false;
    // The ChipType value: the name of the chip the file was saved from (Latin-1 bytes).
    std::string chipType;
    // Set when the file holds a value the layout cannot hold. The program's own saves never do;
    // cutting such a value would write another power or serial than the file names.
    std::optional<ConfigValueBeyondLimit> beyondLimit;
};

// Fills `record` from the file; every byte no key names is zero. A missing section or key reads
// as an empty value; `Power` is the leading decimal of its whole value; a UTF-8 byte-order mark
// before the first line is skipped. ChipType is not stored in the record: whatever chip wrote the
// file, it is read in the layout asked for.
ConfigFileRead ReadConfigFile(const std::filesystem::path& file, ConfigRecord& record,
                              ProfileStore& store);
ConfigFileRead ReadConfigFile(const std::filesystem::path& file, CompactConfigRecord& record,
                              ProfileStore& store);

// The same from a file's content already in memory (a golden profile), with the same limit.
ConfigFileRead ReadConfigText(std::string content, ConfigRecord& record);
ConfigFileRead ReadConfigText(std::string content, CompactConfigRecord& record);

}  // namespace lorvane
