// SPDX-License-Identifier: Apache-2.0
// The chip's configuration block as the port library exchanges it: a flat little-endian byte image
// in one of two layouts. Every field's offset and size is declared once, in the layout tables
// below; the accessors read and write through those tables and never depend on the host's byte
// order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lorvane {

enum class ConfigLayout { Full, Compact };

// The layout's name where the program shows or stores it: "full" or "compact".
constexpr std::string_view LayoutName(ConfigLayout layout) {
    return layout == ConfigLayout::Full ? "full" : "compact";
}

inline constexpr std::size_t kFullRecordSize = 120;
inline constexpr std::size_t kCompactRecordSize = 64;

constexpr std::size_t RecordSize(ConfigLayout layout) {
    return layout == ConfigLayout::Full ? kFullRecordSize : kCompactRecordSize;
}

enum class ConfigField {
    Signature,
    Flags,
    Reserved,
    VendorId,
    ProductId,
    BcdDevice,
    MaxPower,
    Attributes,
    Serial,
    Product,
    Manufacturer,
};

struct FieldPlace {
    ConfigField field;
    std::size_t offset;
    std::size_t size;
};

// Full layout (120 bytes). Bytes 12..15 have no name: the program writes back what it last read.
inline constexpr std::array<FieldPlace, 11> kFullLayoutFields{{
    {ConfigField::Signature, 0, 2},
    {ConfigField::Flags, 2, 1},
    {ConfigField::Reserved, 3, 1},
    {ConfigField::VendorId, 4, 2},
    {ConfigField::ProductId, 6, 2},
    {ConfigField::BcdDevice, 8, 2},
    {ConfigField::MaxPower, 10, 1},
    {ConfigField::Attributes, 11, 1},
    {ConfigField::Serial, 16, 24},
    {ConfigField::Product, 40, 40},
    {ConfigField::Manufacturer, 80, 40},
}};

// Compact layout (64 bytes). Bytes 8..9 and 11..15 have no name and are never changed. The serial
// field spans bytes 16..25: up to 8 characters from byte 16, their terminating zero at most at byte
// 24, byte 25 never written. The product is a descriptor with a single length byte at 26.
inline constexpr std::array<FieldPlace, 8> kCompactLayoutFields{{
    {ConfigField::Signature, 0, 2},
    {ConfigField::Flags, 2, 1},
    {ConfigField::Reserved, 3, 1},
    {ConfigField::VendorId, 4, 2},
    {ConfigField::ProductId, 6, 2},
    {ConfigField::MaxPower, 10, 1},
    {ConfigField::Serial, 16, 10},
    {ConfigField::Product, 26, 38},
}};

// The place of a field in a layout. Asking for a field the layout lacks (the compact bcdDevice, for
// example) is a programming error that fails constant evaluation and aborts at run time.
constexpr FieldPlace PlaceOf(ConfigLayout layout, ConfigField field) {
    if (layout == ConfigLayout::Full) {
        for (const FieldPlace& place : kFullLayoutFields) {
            if (place.field == field)
                return place;
        }
    } else {
        for (const FieldPlace& place : kCompactLayoutFields) {
            if (place.field == field)
                return place;
        }
    }
    __builtin_trap();
}

// Called only where a field is named for an access of another width; it is no constant
// expression, so such an access stops the build.
inline void FieldIsNotOfTheAccessorsWidth() {}

// The field's size in a layout's table; 0 when the layout lacks the field.
template <std::size_t Count>
constexpr std::size_t SizeIn(const std::array<FieldPlace, Count>& fields, ConfigField field) {
    for (const FieldPlace& place : fields) {
        if (place.field == field)
            return place.size;
    }
    return 0;
}

// True when every layout that has the field gives it `width` bytes, and one layout has it.
constexpr bool IsFieldOfWidth(ConfigField field, std::size_t width) {
    const std::size_t full = SizeIn(kFullLayoutFields, field);
    const std::size_t compact = SizeIn(kCompactLayoutFields, field);
    return (full != 0 || compact != 0) && (full == 0 || full == width) &&
           (compact == 0 || compact == width);
}

// A field named for an access of `Width` bytes. The constructor runs at compile time, so a 16-bit
// access to a 1-byte field (or a byte access to a 16-bit one) does not compile; it takes the plain
// field name, as in record.Word(ConfigField::VendorId), and tables can hold it.
template <std::size_t Width>
class SizedField {
  public:
    consteval SizedField(ConfigField field) : field_(field) {
        if (!IsFieldOfWidth(field, Width))
            FieldIsNotOfTheAccessorsWidth();
    }
    constexpr ConfigField Field() const { return field_; }

  private:
    ConfigField field_;
};

using ByteField = SizedField<1>;
using WordField = SizedField<2>;

// Bits of the full layout's flags byte.
namespace FullFlags {
inline constexpr std::uint8_t kSerialPresent = 0x80;
inline constexpr std::uint8_t kProductPresent = 0x40;
inline constexpr std::uint8_t kManufacturerPresent = 0x20;
inline constexpr std::uint8_t kFlowControl = 0x10;
}  // namespace FullFlags

// Bits of the full layout's USB configuration attributes byte.
namespace Attributes {
inline constexpr std::uint8_t kAlwaysSet = 0x80;
inline constexpr std::uint8_t kSelfPowered = 0x40;
inline constexpr std::uint8_t kRemoteWakeup = 0x20;
}  // namespace Attributes

// Fixed bytes that the form collector and the factory defaults put in front of a record.
inline constexpr std::array<std::uint8_t, 2> kFullSignature{0x53, 0x23};
inline constexpr std::array<std::uint8_t, 2> kCompactSignature{0x5B, 0x23};
inline constexpr std::uint8_t kCompactFlagsFromForm = 0xFE;
// In the compact layout, bit 5 of flags marks an empty serial when a record is read from a file.
inline constexpr std::uint8_t kCompactFlagsSerialEmpty = 0x20;

// USB string descriptor type, the third byte of a present string block.
inline constexpr std::uint8_t kStringDescriptorType = 3;

// maxPower counts units of 2 mA; the form and the files show and take milliamperes.
inline constexpr int kMilliampsPerPowerUnit = 2;

// The largest milliamperes each layout takes: the halved value must fit the full layout's 8 bits
// (511 mA is stored as 255, that is 510 mA) and the compact layout's 7, whose bit 7 the program
// never sets (255 mA is stored as 127). A larger value would keep only its low bits.
constexpr long MaxPowerMilliamps(ConfigLayout layout) {
    return layout == ConfigLayout::Full ? 511 : 255;
}

// The compact serial holds at most this many characters from byte 16, a zero byte after them.
inline constexpr std::size_t kCompactSerialCapacity = 8;

template <ConfigLayout Layout>
struct LayoutRecord {
    static constexpr ConfigLayout kLayout = Layout;
    static constexpr std::size_t kSize = RecordSize(Layout);

    std::array<std::uint8_t, kSize> bytes{};

    std::uint8_t Byte(ByteField field) const {
        return bytes[PlaceOf(Layout, field.Field()).offset];
    }
    void SetByte(ByteField field, std::uint8_t value) {
        bytes[PlaceOf(Layout, field.Field()).offset] = value;
    }

    // A 16-bit field, low byte first.
    std::uint16_t Word(WordField field) const {
        const std::size_t at = PlaceOf(Layout, field.Field()).offset;
        return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    }
    void SetWord(WordField field, std::uint16_t value) {
        const std::size_t at = PlaceOf(Layout, field.Field()).offset;
        bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }

    // The bytes of a field (a string block, the signature).
    std::span<std::uint8_t> Field(ConfigField field) {
        const FieldPlace place = PlaceOf(Layout, field);
        return std::span<std::uint8_t>(bytes).subspan(place.offset, place.size);
    }
    std::span<const std::uint8_t> Field(ConfigField field) const {
        const FieldPlace place = PlaceOf(Layout, field);
        return std::span<const std::uint8_t>(bytes).subspan(place.offset, place.size);
    }

    // The layout's signature in bytes 0 and 1, as the form collector and the defaults store it.
    void SetSignature() {
        const std::array<std::uint8_t, 2>& signature =
            Layout == ConfigLayout::Full ? kFullSignature : kCompactSignature;
        const FieldPlace place = PlaceOf(Layout, ConfigField::Signature);
        for (std::size_t i = 0; i < place.size; ++i)
            bytes[place.offset + i] = signature[i];
    }

    void Clear() { bytes.fill(0); }
    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
    bool operator==(const LayoutRecord&) const = default;
};

// The 120-byte full layout.
struct ConfigRecord : LayoutRecord<ConfigLayout::Full> {};
// The 64-byte compact layout.
struct CompactConfigRecord : LayoutRecord<ConfigLayout::Compact> {};

static_assert(sizeof(ConfigRecord) == kFullRecordSize);
static_assert(sizeof(CompactConfigRecord) == kCompactRecordSize);

}  // namespace lorvane
