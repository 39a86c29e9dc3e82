// SPDX-License-Identifier: Apache-2.0
// Between a configuration record and the form. Showing fills the fields, the check boxes and the
// dump pane from a record; collecting builds a record from the form and refuses an empty VID, PID,
// bcdDevice (full layout only) or power field, in that order.
#include "core/form/FormMapping.h"

#include <optional>
#include <string>

#include "core/form/EditLimits.h"
#include "core/form/StatusLine.h"
#include "core/record/StringBlock.h"
#include "core/text/FormattedText.h"
#include "core/text/TextNumbers.h"

namespace lorvane {

namespace {

// A 16-bit field shown as four hexadecimal digits; collecting refuses it when its edit is empty.
struct HexWordField {
    ControlId edit;
    WordField field;
    MessageId emptyMessage;
};

constexpr HexWordField kVendorIdField{ControlIds::kVidEdit, ConfigField::VendorId,
                                      MessageId::VidEmpty};
constexpr HexWordField kProductIdField{ControlIds::kPidEdit, ConfigField::ProductId,
                                       MessageId::PidEmpty};
constexpr HexWordField kBcdDeviceField{ControlIds::kBcdDeviceEdit, ConfigField::BcdDevice,
                                       MessageId::BcdEmpty};

// The hexadecimal fields of each layout, in the order the collector checks them.
constexpr HexWordField kFullHexFields[] = {kVendorIdField, kProductIdField, kBcdDeviceField};
constexpr HexWordField kCompactHexFields[] = {kVendorIdField, kProductIdField};

// The controls that only the full layout fills: showing a compact record disables them and leaves
// their contents; showing a full record enables them again.
constexpr ControlId kFullLayoutOnlyControls[] = {
    ControlIds::kBcdDeviceEdit,     ControlIds::kPowerModeCombo,   ControlIds::kWakeupCombo,
    ControlIds::kManufacturerCheck, ControlIds::kManufacturerEdit, ControlIds::kFlowControlCheck,
};

// A full-layout string block with its edit, its check box and its flags bit.
struct StringField {
    ConfigField field;
    ControlId edit;
    ControlId check;
    std::uint8_t presentFlag;
};

constexpr StringField kFullStringFields[] = {
    {ConfigField::Manufacturer, ControlIds::kManufacturerEdit, ControlIds::kManufacturerCheck,
     FullFlags::kManufacturerPresent},
    {ConfigField::Product, ControlIds::kProductEdit, ControlIds::kProductCheck,
     FullFlags::kProductPresent},
    {ConfigField::Serial, ControlIds::kSerialEdit, ControlIds::kSerialCheck,
     FullFlags::kSerialPresent},
};

// Combo item 1 ("Self-Powered", "Enable") sets the attribute bit, item 0 leaves it clear.
struct AttributeCombo {
    ControlId combo;
    std::uint8_t bit;
};

constexpr AttributeCombo kAttributeCombos[] = {
    {ControlIds::kPowerModeCombo, Attributes::kSelfPowered},
    {ControlIds::kWakeupCombo, Attributes::kRemoteWakeup},
};
constexpr int kComboItemSet = 1;
constexpr int kComboItemClear = 0;

// "%04X" of the value, or the empty text for 0.
std::string HexWordText(std::uint16_t value) {
    if (value == 0)
        return {};
    return FormattedText("%04X", static_cast<unsigned>(value));
}

// The milliamperes of a maxPower byte, or the empty text for 0.
std::string PowerText(std::uint8_t maxPower) {
    if (maxPower == 0)
        return {};
    return std::to_string(kMilliampsPerPowerUnit * maxPower);
}

// The edit's text as the collector reads it: no more characters than the edit takes.
std::string LimitedText(const FormControls& form, ControlId edit) {
    std::string text = form.Text(edit);
    if (const auto limit = EditLimitOf(edit); limit && text.size() > *limit)
        text.resize(*limit);
    return text;
}

// The hexadecimal fields and the power field.
template <typename Record>
void ShowNumbers(FormControls& form, const Record& record,
                 std::span<const HexWordField> hexFields) {
    for (const HexWordField& field : hexFields)
        form.SetText(field.edit, HexWordText(record.Word(field.field)));
    form.SetText(ControlIds::kMaxPowerEdit, PowerText(record.Byte(ConfigField::MaxPower)));
}

void ShowText(FormControls& form, ControlId edit, ControlId check, const DecodedText& decoded) {
    form.SetText(edit, decoded.present ? decoded.text : std::string());
    form.SetChecked(check, decoded.present);
}

// Stores the edit's hexadecimal value; false after reporting an empty edit.
template <typename Record>
bool CollectHexWord(FormControls& form, Record& record, const HexWordField& field) {
    const std::string text = LimitedText(form, field.edit);
    if (text.empty()) {
        ShowStatus(form, field.emptyMessage);
        return false;
    }
    record.SetWord(field.field, static_cast<std::uint16_t>(ParseHexText(text)));
    return true;
}

// Stores the hexadecimal fields in their order, then the power edit's leading decimal
// milliamperes as the power byte (2 mA a unit; the compact layout's byte has 7 bits, bit 7 always
// 0); a failure after reporting the first empty edit or a power out of range.
template <typename Record>
CollectResult CollectNumbers(FormControls& form, Record& record,
                             std::span<const HexWordField> hexFields) {
    for (const HexWordField& field : hexFields) {
        if (!CollectHexWord(form, record, field))
            return CollectResult::EmptyField;
    }
    const std::string text = LimitedText(form, ControlIds::kMaxPowerEdit);
    if (text.empty()) {
        ShowStatus(form, MessageId::PowerEmpty);
        return CollectResult::EmptyField;
    }
    const long milliamps = LeadingDecimal(text);
    constexpr long limit = MaxPowerMilliamps(Record::kLayout);
    if (milliamps < 0 || milliamps > limit) {
        ShowStatus(form, MessageId::PowerOutOfRange, {std::to_string(limit)});
        return CollectResult::PowerOutOfRange;
    }
    record.SetByte(ConfigField::MaxPower,
                   static_cast<std::uint8_t>(milliamps / kMilliampsPerPowerUnit));
    return CollectResult::Collected;
}

// The edit's text when the check box is checked, absent otherwise.
std::optional<std::string> CheckedText(const FormControls& form, ControlId edit, ControlId check) {
    if (!form.Checked(check))
        return std::nullopt;
    return form.Text(edit);
}

}  // namespace

bool IsFullLayoutOnly(ControlId control) {
    for (const ControlId id : kFullLayoutOnlyControls) {
        if (id == control)
            return true;
    }
    return false;
}

std::string HexDumpText(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kBytesPerLine = 16;
    // Each byte's two digits, made in one pass (a formatted print a byte costs more than the
    // rest of a read).
    const std::string digits = HexText(bytes.data(), bytes.size());
    std::string dump;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % kBytesPerLine == 0) {
            if (i != 0)
                dump += "\r\n";
            dump += FormattedText("%02X:   ", static_cast<unsigned>(i));
        }
        dump.append(digits, 2 * i, 2);
        dump += ' ';
    }
    return dump;
}

void ShowConfigRecord(FormControls& form, const ConfigRecord& record) {
    for (const ControlId id : kFullLayoutOnlyControls)
        form.SetEnabled(id, true);

    ShowNumbers(form, record, kFullHexFields);

    const std::uint8_t attributes = record.Byte(ConfigField::Attributes);
    for (const AttributeCombo& combo : kAttributeCombos)
        form.SetComboSelection(combo.combo,
                               (attributes & combo.bit) ? kComboItemSet : kComboItemClear);

    form.SetChecked(ControlIds::kFlowControlCheck,
                    (record.Byte(ConfigField::Flags) & FullFlags::kFlowControl) != 0);

    // The check boxes follow the blocks' presence, not the flags bits.
    for (const StringField& string : kFullStringFields)
        ShowText(form, string.edit, string.check, DecodeStringBlock(record.Field(string.field)));

    form.SetText(ControlIds::kDumpPane, HexDumpText(record.bytes));
}

void ShowConfigRecord(FormControls& form, const CompactConfigRecord& record) {
    ShowNumbers(form, record, kCompactHexFields);

    for (const ControlId id : kFullLayoutOnlyControls)
        form.SetEnabled(id, false);

    ShowText(form, ControlIds::kProductEdit, ControlIds::kProductCheck,
             DecodeCompactProduct(record));
    ShowText(form, ControlIds::kSerialEdit, ControlIds::kSerialCheck, DecodeCompactSerial(record));

    form.SetText(ControlIds::kDumpPane, HexDumpText(record.bytes));
}

CollectResult CollectConfigRecord(FormControls& form, ConfigRecord& record) {
    // Signature, flags and reserved; bytes 12..15 keep what the chip last gave.
    record.SetSignature();
    record.SetByte(ConfigField::Flags, 0);
    record.SetByte(ConfigField::Reserved, 0);

    if (const CollectResult numbers = CollectNumbers(form, record, kFullHexFields);
        numbers != CollectResult::Collected)
        return numbers;

    std::uint8_t attributes = Attributes::kAlwaysSet;
    for (const AttributeCombo& combo : kAttributeCombos) {
        if (form.ComboSelection(combo.combo) == kComboItemSet)
            attributes |= combo.bit;
    }
    record.SetByte(ConfigField::Attributes, attributes);

    std::uint8_t flags = form.Checked(ControlIds::kFlowControlCheck) ? FullFlags::kFlowControl : 0;
    // A text longer than its block's capacity is cut to the capacity by the encoder.
    for (const StringField& string : kFullStringFields) {
        const std::optional<std::string> text = CheckedText(form, string.edit, string.check);
        EncodeStringBlock(record.Field(string.field), text);
        if (text)
            flags |= string.presentFlag;
    }
    record.SetByte(ConfigField::Flags, flags);
    return CollectResult::Collected;
}

CollectResult CollectConfigRecord(FormControls& form, CompactConfigRecord& record) {
    record.SetSignature();
    record.SetByte(ConfigField::Flags, kCompactFlagsFromForm);
    record.SetByte(ConfigField::Reserved, 0);

    if (const CollectResult numbers = CollectNumbers(form, record, kCompactHexFields);
        numbers != CollectResult::Collected)
        return numbers;

    EncodeCompactProduct(record,
                         CheckedText(form, ControlIds::kProductEdit, ControlIds::kProductCheck));
    // The serial keeps its first 8 characters.
    EncodeCompactSerial(record,
                        CheckedText(form, ControlIds::kSerialEdit, ControlIds::kSerialCheck));
    return CollectResult::Collected;
}

}  // namespace lorvane
