// The factory configurations of the chip families, one row a family. The product strings are the
// families' own (ChipFamily.h).
#include "core/family/DefaultConfig.h"

#include <algorithm>
#include <string_view>

#include "core/family/ChipFamily.h"
#include "core/record/StringBlock.h"

namespace lorvane {

namespace {

// Common to every family's defaults.
constexpr std::uint16_t kDefaultVendorId = 0x5E2B;
constexpr std::string_view kDefaultManufacturer = "ZOQDRV";

struct FullDefaults {
    std::uint8_t chipType;
    std::uint16_t productId;
    std::uint16_t bcdDevice;
    std::uint8_t maxPower;  // units of 2 mA
    std::uint8_t attributes;
    std::string_view serial;
};

constexpr FullDefaults kFullDefaults[] = {
    {0x33, 0x6B22, 0x0442, 0x42, Attributes::kAlwaysSet, "6F0E100301"},
    {0x40, 0x6B27, 0x0443, 0x42, Attributes::kAlwaysSet, "6F0E100301"},
    {0x50, 0x6B23, 0x0443, 0x43, Attributes::kAlwaysSet | Attributes::kRemoteWakeup, "6C4E207171"},
    {0x60, 0x6B26, 0x0443, 0x40, Attributes::kAlwaysSet | Attributes::kRemoteWakeup, "6C41300468"},
    {0xA0, 0x6B21, 0x0444, 0x44, Attributes::kAlwaysSet, "6D1F206586"},
    {0xD1, 0x6B24, 0x4100, 0x41, Attributes::kAlwaysSet, "6D7B300112"},
    {kOctalChipType, 0x6B29, 0x3000, 0x32, Attributes::kAlwaysSet, "6C6B300223"},
};

struct CompactDefaults {
    std::uint8_t chipType;
    std::uint8_t flags;
    std::uint16_t productId;
    std::uint8_t maxPower;  // units of 2 mA
    std::string_view serial;
};

// Only one family of the compact layout has defaults.
constexpr CompactDefaults kCompactDefaults{kCompactFileChipType, 0xDE, 0x4C0E, 0x31, "4A6C2041"};

}  // namespace

bool BuildDefaultConfig(std::uint8_t chipType, ConfigRecord& record) {
    const auto row =
        std::find_if(std::begin(kFullDefaults), std::end(kFullDefaults),
                     [chipType](const FullDefaults& r) { return r.chipType == chipType; });
    if (row == std::end(kFullDefaults))
        return false;

    record.Clear();
    record.SetSignature();
    record.SetWord(ConfigField::VendorId, kDefaultVendorId);

    record.SetWord(ConfigField::ProductId, row->productId);
    record.SetWord(ConfigField::BcdDevice, row->bcdDevice);
    record.SetByte(ConfigField::MaxPower, row->maxPower);
    record.SetByte(ConfigField::Attributes, row->attributes);

    EncodeStringBlock(record.Field(ConfigField::Serial), row->serial);
    EncodeStringBlock(record.Field(ConfigField::Product), DefaultProductString(chipType));
    EncodeStringBlock(record.Field(ConfigField::Manufacturer), kDefaultManufacturer);
    record.SetByte(ConfigField::Flags, FullFlags::kSerialPresent | FullFlags::kProductPresent |
                                           FullFlags::kManufacturerPresent);
    return true;
}

bool BuildDefaultConfig(std::uint8_t chipType, CompactConfigRecord& record) {
    if (chipType != kCompactDefaults.chipType)
        return false;

    record.Clear();
    record.SetSignature();
    record.SetByte(ConfigField::Flags, kCompactDefaults.flags);
    record.SetWord(ConfigField::VendorId, kDefaultVendorId);
    record.SetWord(ConfigField::ProductId, kCompactDefaults.productId);
    record.SetByte(ConfigField::MaxPower, kCompactDefaults.maxPower);
    EncodeCompactSerial(record, kCompactDefaults.serial);
    EncodeCompactProduct(record, DefaultProductString(chipType));
    return true;
}

}  // namespace lorvane
