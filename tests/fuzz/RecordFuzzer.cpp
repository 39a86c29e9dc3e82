// SPDX-License-Identifier: Apache-2.0
// The record decoders on arbitrary bytes: the string blocks of both layouts, the records shown in
// the form and its hex dump, and the number texts (ParseHexText, LeadingDecimal,
// AdvanceSerialText) on arbitrary text. A decoded string, encoded again, decodes the same.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "FuzzInput.h"
#include "core/form/FormMapping.h"
#include "core/form/InMemoryForm.h"
#include "core/record/StringBlock.h"
#include "core/text/TextNumbers.h"

namespace {

using namespace lorvane;
using fuzz::Require;

// Copies as many bytes as both sides have: input longer than the record is cut, and shorter input
// leaves the record's tail as default construction made it.
template <typename Record>
Record RecordFrom(std::string_view bytes) {
    Record record;
    std::memcpy(record.bytes.data(), bytes.data(), std::min(bytes.size(), record.bytes.size()));
    return record;
}

// Keeps an absent string apart from a present but empty one when it goes to the encoder. The view
// owns nothing, so it is used while the decoded value is still alive.
std::optional<std::string_view> Present(const DecodedText& decoded) {
    if (!decoded.present)
        return std::nullopt;
    return decoded.text;
}

// Plain ASCII ranges, so neither the locale nor a negative char changes the answer.
bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzInput input(data, size);
    const std::string_view bytes = input.Content();

    const ConfigRecord full = RecordFrom<ConfigRecord>(bytes);
    for (const ConfigField field :
         {ConfigField::Serial, ConfigField::Product, ConfigField::Manufacturer}) {
        const DecodedText decoded = DecodeStringBlock(full.Field(field));
        ConfigRecord again;
        EncodeStringBlock(again.Field(field), Present(decoded));
        // Texts are compared, not blocks, since arbitrary input need not hold the bytes the
        // encoder would write.
        Require(DecodeStringBlock(again.Field(field)).text == decoded.text);
    }
    const CompactConfigRecord compact = RecordFrom<CompactConfigRecord>(bytes);
    // Nothing is required of the serial; the call just has to survive the bytes.
    DecodeCompactSerial(compact);
    const DecodedText product = DecodeCompactProduct(compact);
    CompactConfigRecord again;
    EncodeCompactProduct(again, Present(product));
    Require(DecodeCompactProduct(again).text == product.text);

    InMemoryForm form;
    // Both layouts go to one form, so the compact record is shown over what the full one left.
    ShowConfigRecord(form, full);
    ShowConfigRecord(form, compact);
    HexDumpText({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});

    const std::string text = input.Text(1, std::string(bytes.substr(0, 8)));
    const std::uint32_t hex = ParseHexText(text);
    // One character that is no hex digit makes the whole value zero: 12G must give 0, not 0x12.
    // Empty text passes all_of and is not checked.
    if (!std::all_of(text.begin(), text.end(), IsHexDigit))
        Require(hex == 0);
    LeadingDecimal(text);
    AdvanceSerialText(text);
    return 0;
}
