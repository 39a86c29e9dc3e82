// SPDX-License-Identifier: Apache-2.0
// The factory configurations of the chip families, built from the defaults columns of the family
// table (ChipFamily.h).
#include "core/family/DefaultConfig.h"

#include <optional>
#include <string_view>

#include "core/family/ChipFamily.h"
#include "core/record/StringBlock.h"

namespace lorvane {

namespace {

// Common to every family's defaults.
constexpr std::uint16_t kDefaultVendorId = 0x5E2B;
// Used by the full layout only; the compact overload writes the vendor ID but no manufacturer
// string.
constexpr std::string_view kDefaultManufacturer = "ZOQDRV";

}  // namespace

// Looks up the family's full-layout column and copies it field by field into the caller's record;
// the record's type selects this overload.
bool BuildDefaultConfig(std::uint8_t chipType, ConfigRecord& record) {
    const std::optional<FullDefaults>& defaults = FamilyOf(chipType).fullDefaults;
    // Checked before the record is touched, so on false the caller's record keeps its earlier
    // contents.
    if (!defaults)
        return false;

    // Clearing comes first, since it would wipe any signature or field set before it.
    record.Clear();
    record.SetSignature();
    record.SetWord(ConfigField::VendorId, kDefaultVendorId);

    record.SetWord(ConfigField::ProductId, defaults->productId);
    record.SetWord(ConfigField::BcdDevice, defaults->bcdDevice);
    record.SetByte(ConfigField::MaxPower, defaults->maxPower);
    record.SetByte(ConfigField::Attributes, defaults->attributes);

    EncodeStringBlock(record.Field(ConfigField::Serial), defaults->serial);
    EncodeStringBlock(record.Field(ConfigField::Product), defaults->product);
    EncodeStringBlock(record.Field(ConfigField::Manufacturer), kDefaultManufacturer);
    // All three strings were just encoded, so all three presence bits are set; keep this mask in
    // step with the strings written above.
    record.SetByte(ConfigField::Flags, FullFlags::kSerialPresent | FullFlags::kProductPresent |
                                           FullFlags::kManufacturerPresent);
    return true;
}

bool BuildDefaultConfig(std::uint8_t chipType, CompactConfigRecord& record) {
    const std::optional<CompactDefaults>& defaults = FamilyOf(chipType).compactDefaults;
    // A family that has only full-layout defaults also ends here, with the record unchanged.
    if (!defaults)
        return false;

    record.Clear();
    record.SetSignature();
    // Unlike the full layout's fixed mask, the flags here come from the family's table entry.
    record.SetByte(ConfigField::Flags, defaults->flags);
    record.SetWord(ConfigField::VendorId, kDefaultVendorId);
    record.SetWord(ConfigField::ProductId, defaults->productId);
    record.SetByte(ConfigField::MaxPower, defaults->maxPower);
    EncodeCompactSerial(record, defaults->serial);
    EncodeCompactProduct(record, defaults->product);
    return true;
}

}  // namespace lorvane
