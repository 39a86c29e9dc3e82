// SPDX-License-Identifier: Apache-2.0
// How many and which characters the user can type into each edit of the form. The limits bind
// typing and pasting only; texts that the program puts into an edit are not cut or checked.
#pragma once

#include <cstddef>
#include <optional>

#include "core/form/ControlIds.h"

namespace lorvane {

enum class EditCharacters {
    // U+0001..U+00FF: one Latin-1 byte each.
    Latin1,
    // 0-9, A-F, a-f: a typo such as 12G4 would otherwise be stored as 0.
    HexDigits,
    // 0-9.
    DecimalDigits,
};

struct EditLimit {
    ControlId id;
    std::size_t maxCharacters;
    EditCharacters characters = EditCharacters::Latin1;
};

inline constexpr EditLimit kEditLimits[] = {
    {ControlIds::kVidEdit, 4, EditCharacters::HexDigits},
    {ControlIds::kPidEdit, 4, EditCharacters::HexDigits},
    {ControlIds::kMaxPowerEdit, 3, EditCharacters::DecimalDigits},
    {ControlIds::kBcdDeviceEdit, 4, EditCharacters::HexDigits},
    {ControlIds::kManufacturerEdit, 18},
    {ControlIds::kProductEdit, 18},
    {ControlIds::kSerialEdit, 10},
};

constexpr std::optional<std::size_t> EditLimitOf(ControlId id) {
    for (const EditLimit& limit : kEditLimits) {
        if (limit.id == id)
            return limit.maxCharacters;
    }
    return std::nullopt;
}

constexpr EditCharacters EditCharactersOf(ControlId id) {
    for (const EditLimit& limit : kEditLimits) {
        if (limit.id == id)
            return limit.characters;
    }
    return EditCharacters::Latin1;
}

// Whether the character (a Unicode code point) can be typed into an edit that takes `characters`.
constexpr bool EditTakes(EditCharacters characters, char32_t character) {
    const bool decimal = character >= U'0' && character <= U'9';
    switch (characters) {
        case EditCharacters::HexDigits:
            return decimal || (character >= U'A' && character <= U'F') ||
                   (character >= U'a' && character <= U'f');
        case EditCharacters::DecimalDigits:
            return decimal;
        case EditCharacters::Latin1:
            break;
    }
    return character >= 0x01 && character <= 0xFF;
}

}  // namespace lorvane
