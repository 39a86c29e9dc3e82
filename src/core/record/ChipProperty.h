// SPDX-License-Identifier: Apache-2.0
// The 244-byte chip property area that the port library fills. Its text fields are read with their
// bounds: a name that fills its field without a terminating zero ends at the field's end.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lorvane {

inline constexpr std::size_t kChipPropertySize = 244;

struct ChipPropertyLayout {
    static constexpr std::size_t kChipTypeOffset = 0;
    static constexpr std::size_t kChipNameOffset = 1;
    static constexpr std::size_t kChipNameSize = 32;
    static constexpr std::size_t kFirmwareVersionOffset = 33;
    static constexpr std::size_t kFirmwareVersionSize = 35;
    static constexpr std::size_t kConfigSupportedOffset = 68;  // 32-bit, little-endian
};

struct ChipProperty {
    std::array<std::uint8_t, kChipPropertySize> bytes{};

    // The area a library fills for a chip: the texts cut to their fields, the rest zero.
    static ChipProperty Of(std::uint8_t chipType, std::string_view chipName,
                           std::string_view firmwareVersion, std::uint32_t configSupported) {
        using Layout = ChipPropertyLayout;
        ChipProperty chip;
        chip.bytes[Layout::kChipTypeOffset] = chipType;
        std::copy_n(chipName.begin(), std::min(chipName.size(), Layout::kChipNameSize),
                    chip.bytes.begin() + Layout::kChipNameOffset);
        std::copy_n(firmwareVersion.begin(),
                    std::min(firmwareVersion.size(), Layout::kFirmwareVersionSize),
                    chip.bytes.begin() + Layout::kFirmwareVersionOffset);
        for (std::size_t i = 0; i < 4; ++i) {
            chip.bytes[Layout::kConfigSupportedOffset + i] =
                static_cast<std::uint8_t>(configSupported >> (8 * i));
        }
        return chip;
    }

    std::uint8_t ChipType() const { return bytes[ChipPropertyLayout::kChipTypeOffset]; }
    // Latin-1 bytes up to the first zero, never beyond the field.
    std::string ChipName() const {
        return BoundedText(ChipPropertyLayout::kChipNameOffset, ChipPropertyLayout::kChipNameSize);
    }
    std::string FirmwareVersion() const {
        return BoundedText(ChipPropertyLayout::kFirmwareVersionOffset,
                           ChipPropertyLayout::kFirmwareVersionSize);
    }
    std::uint32_t ConfigSupported() const {
        const std::size_t at = ChipPropertyLayout::kConfigSupportedOffset;
        return static_cast<std::uint32_t>(bytes[at]) |
               static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    }

    std::uint8_t* data() { return bytes.data(); }

  private:
    std::string BoundedText(std::size_t offset, std::size_t size) const {
        std::string text;
        for (std::size_t i = offset; i < offset + size && bytes[i] != 0; ++i) {
            text.push_back(static_cast<char>(bytes[i]));
        }
        return text;
    }
};

static_assert(sizeof(ChipProperty) == kChipPropertySize);

}  // namespace lorvane
