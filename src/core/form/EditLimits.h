// How many characters the user can type into each edit of the form. The limits bind typing and
// pasting only; texts that the program puts into an edit are not cut.
#pragma once

#include <cstddef>
#include <optional>

#include "core/form/ControlIds.h"

namespace lorvane {

struct EditLimit {
    ControlId id;
    std::size_t maxCharacters;
};

inline constexpr EditLimit kEditLimits[] = {
    {ControlIds::kVidEdit, 4},           {ControlIds::kPidEdit, 4},
    {ControlIds::kMaxPowerEdit, 3},      {ControlIds::kBcdDeviceEdit, 4},
    {ControlIds::kManufacturerEdit, 18}, {ControlIds::kProductEdit, 18},
    {ControlIds::kSerialEdit, 10},
};

constexpr std::optional<std::size_t> EditLimitOf(ControlId id) {
    for (const EditLimit& limit : kEditLimits) {
        if (limit.id == id)
            return limit.maxCharacters;
    }
    return std::nullopt;
}

}  // namespace lorvane
