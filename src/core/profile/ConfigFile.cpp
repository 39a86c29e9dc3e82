// SPDX-License-Identifier: Apache-2.0
// Writing and reading the .cfg file: the value text of each key, the number of characters the
// reader takes of it, and how each key lands in the record of either layout.
#include "core/profile/ConfigFile.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/profile/ProfileText.h"
#include "core/record/StringBlock.h"
#include "core/text/FormattedText.h"
#include "core/text/TextNumbers.h"

namespace lorvane {
namespace {

// The characters of a value that the reader takes.
constexpr std::size_t kHexWordCharacters = 4;
constexpr std::size_t kHexByteCharacters = 2;
constexpr std::size_t kWholeValue = std::numeric_limits<std::size_t>::max();

struct WordKey {
    ConfigKey key;
    WordField field;
};

struct ByteKey {
    ConfigKey key;
    ByteField field;
};

// 16-bit fields, written as four uppercase hexadecimal digits ("%04X").
constexpr WordKey kHexWordKeys[] = {
    {ConfigKey::Vid, ConfigField::VendorId},
    {ConfigKey::Pid, ConfigField::ProductId},
    {ConfigKey::BCD, ConfigField::BcdDevice},
};

// Byte fields, written in uppercase hexadecimal without leading zeros ("%X").
constexpr ByteKey kHexByteKeys[] = {
    {ConfigKey::Attributes, ConfigField::Attributes},
    {ConfigKey::CFG, ConfigField::Flags},
};

struct StringKey {
    ConfigKey key;
    ConfigField field;
    std::uint8_t presentFlag;
};

// The full layout's strings and their presence bits in flags.
constexpr StringKey kFullStringKeys[] = {
    {ConfigKey::SN, ConfigField::Serial, FullFlags::kSerialPresent},
    {ConfigKey::PROD, ConfigField::Product, FullFlags::kProductPresent},
    {ConfigKey::MAU, ConfigField::Manufacturer, FullFlags::kManufacturerPresent},
};

template <typename Entry, std::size_t Size>
const Entry* Find(const Entry (&table)[Size], ConfigKey key) {
    for (const Entry& entry : table) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

std::optional<std::string_view> PresentIfNotEmpty(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    return text;
}

template <typename Record>
constexpr std::span<const ConfigKey> LayoutKeys() {
    if constexpr (Record::kLayout == ConfigLayout::Full)
        return kFullLayoutKeys;
    else
        return kCompactLayoutKeys;
}

template <typename Record>
std::string ValueText(ConfigKey key, std::string_view chipName, const Record& record) {
    if (key == ConfigKey::ChipType)
        return std::string(chipName);
    if (const WordKey* word = Find(kHexWordKeys, key))
        return FormattedText("%04X", static_cast<unsigned>(record.Word(word->field)));
    if (const ByteKey* byte = Find(kHexByteKeys, key))
        return FormattedText("%X", static_cast<unsigned>(record.Byte(byte->field)));
    if (key == ConfigKey::Power)
        return FormattedText("%d", kMilliampsPerPowerUnit * record.Byte(ConfigField::MaxPower));

    if constexpr (Record::kLayout == ConfigLayout::Full) {
        const StringKey* string = Find(kFullStringKeys, key);
        if (string == nullptr || (record.Byte(ConfigField::Flags) & string->presentFlag) == 0)
            return {};
        return DecodeStringBlock(record.Field(string->field)).text;
    } else {
        if (key == ConfigKey::SN)
            return DecodeCompactSerial(record).text.substr(0, kCompactSerialCapacity);
        return DecodeCompactProduct(record).text;
    }
}

template <typename Record>
ConfigWriteResult WriteKeys(const std::filesystem::path& file, std::string_view chipName,
                            const Record& record, ProfileStore& store) {
    // Every key goes into one text in memory, which is written to the file at once.
    ProfileText profile{std::string()};
    for (const ConfigKey key : LayoutKeys<Record>()) {
        // Written so that it reads back as it was; a chip's text may hold a line end (its name,
        // its strings), which must not add a line, another key, to the file.
        profile.SetValue(kConfigSection, KeyName(key),
                         ValueReadingBackAs(ValueText(key, chipName, record)));
    }

    // One durable replacement; the file keeps its previous content (or stays absent) unless it
    // succeeds. No key is in the file when the text cannot be written: the first one names the
    // failure.
    switch (store.Replace(file, profile.Content())) {
        case FileReplaceOutcome::Replaced:
            break;
        case FileReplaceOutcome::NotWritten:
            return {ConfigWriteOutcome::KeyFailed, LayoutKeys<Record>().front()};
        case FileReplaceOutcome::NotCreated:
        case FileReplaceOutcome::NotMoved:
            return {ConfigWriteOutcome::CreationFailed};
    }
    return {ConfigWriteOutcome::Written};
}

void SetBit(std::uint8_t& byte, std::uint8_t bit, bool set) {
    byte = static_cast<std::uint8_t>(set ? (byte | bit) : (byte & ~bit));
}

template <typename Record>
void ReadKey(const std::vector<ProfileKeyValue>& keys, ConfigKey key, Record& record) {
    // Whatever chip wrote the file, it is read with the layout of the selected one.
    if (key == ConfigKey::ChipType)
        return;
    const auto read = [&](std::size_t characters) {
        const std::optional<std::string_view> value = FindKeyValue(keys, KeyName(key));
        return value ? std::string(value->substr(0, characters)) : std::string();
    };
    if (const WordKey* word = Find(kHexWordKeys, key)) {
        record.SetWord(word->field,
                       static_cast<std::uint16_t>(ParseHexText(read(kHexWordCharacters))));
        return;
    }
    if (const ByteKey* byte = Find(kHexByteKeys, key)) {
        record.SetByte(byte->field,
                       static_cast<std::uint8_t>(ParseHexText(read(kHexByteCharacters))));
        return;
    }
    if (key == ConfigKey::Power) {
        // Within 0 to MaxPowerMilliamps: ValueBeyondLimit refused the file otherwise.
        const long milliamps = LeadingDecimal(read(kWholeValue));
        record.SetByte(ConfigField::MaxPower,
                       static_cast<std::uint8_t>(milliamps / kMilliampsPerPowerUnit));
        return;
    }

    std::uint8_t flags = record.Byte(ConfigField::Flags);
    if constexpr (Record::kLayout == ConfigLayout::Full) {
        const StringKey* string = Find(kFullStringKeys, key);
        if (string == nullptr)
            return;
        const std::string text = read(kWholeValue);
        EncodeStringBlock(record.Field(string->field), PresentIfNotEmpty(text));
        SetBit(flags, string->presentFlag, !text.empty());
    } else if (key == ConfigKey::SN) {
        const std::string text = read(kCompactSerialCapacity);
        EncodeCompactSerial(record, PresentIfNotEmpty(text));
        SetBit(flags, kCompactFlagsSerialEmpty, text.empty());
    } else if (key == ConfigKey::PROD) {
        EncodeCompactProduct(record, PresentIfNotEmpty(read(kWholeValue)));
    }
    record.SetByte(ConfigField::Flags, flags);
}

// The first value among Power and SN that a record of this layout cannot hold.
template <typename Record>
std::optional<ConfigValueBeyondLimit> ValueBeyondLimit(const std::vector<ProfileKeyValue>& keys) {
    const auto value = [&](ConfigKey key) {
        return FindKeyValue(keys, KeyName(key)).value_or(std::string_view());
    };
    const long milliamps = LeadingDecimal(value(ConfigKey::Power));
    constexpr long powerLimit = MaxPowerMilliamps(Record::kLayout);
    if (milliamps < 0 || milliamps > powerLimit)
        return ConfigValueBeyondLimit{ConfigKey::Power, powerLimit};
    constexpr std::size_t serialLimit = SerialCapacity(Record::kLayout);
    if (value(ConfigKey::SN).size() > serialLimit)
        return ConfigValueBeyondLimit{ConfigKey::SN, static_cast<long>(serialLimit)};
    return std::nullopt;
}

template <typename Record>
ConfigFileRead ReadKeysOf(std::string content, Record& record) {
    record.Clear();
    if (content.size() > kConfigFileLimit || IsUtf16(content))
        return {};
    // Read once: every key comes from the same content, the section's keys from one walk of it.
    const ProfileText profile(std::move(content));
    const std::vector<ProfileKeyValue> keys = profile.SectionKeys(kConfigSection);
    if (const std::optional<ConfigValueBeyondLimit> beyond = ValueBeyondLimit<Record>(keys))
        return {false, {}, beyond};
    // In the order written, so CFG is in flags before the strings set their bits.
    for (const ConfigKey key : LayoutKeys<Record>())
        ReadKey(keys, key, record);
    const std::optional<std::string_view> chipType =
        FindKeyValue(keys, KeyName(ConfigKey::ChipType));
    return {true, chipType ? std::string(*chipType) : std::string(), std::nullopt};
}

template <typename Record>
ConfigFileRead ReadKeys(const std::filesystem::path& file, Record& record, ProfileStore& store) {
    FileReadResult content = store.ReadFile(file, kConfigFileLimit);
    if (!content.Read()) {
        record.Clear();
        return {};
    }
    return ReadKeysOf(std::move(content.bytes), record);
}

}  // namespace

ConfigWriteResult WriteConfigFile(const std::filesystem::path& file, std::string_view chipName,
                                  const ConfigRecord& record, ProfileStore& store) {
    return WriteKeys(file, chipName, record, store);
}

ConfigWriteResult WriteConfigFile(const std::filesystem::path& file, std::string_view chipName,
                                  const CompactConfigRecord& record, ProfileStore& store) {
    return WriteKeys(file, chipName, record, store);
}

ConfigFileRead ReadConfigFile(const std::filesystem::path& file, ConfigRecord& record,
                              ProfileStore& store) {
    return ReadKeys(file, record, store);
}

ConfigFileRead ReadConfigFile(const std::filesystem::path& file, CompactConfigRecord& record,
                              ProfileStore& store) {
    return ReadKeys(file, record, store);
}

ConfigFileRead ReadConfigText(std::string content, ConfigRecord& record) {
    return ReadKeysOf(std::move(content), record);
}

ConfigFileRead ReadConfigText(std::string content, CompactConfigRecord& record) {
    return ReadKeysOf(std::move(content), record);
}

}  // namespace lorvane
