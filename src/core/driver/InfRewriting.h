// SPDX-License-Identifier: Apache-2.0
// The INF rewriting on an INF's text in memory, as the Generate-driver command applies it to the
// text it read from the maker's package before it writes the result into the new package. Each
// refuses a chip name or ID text that would add lines or sections (DriverInputs.h) before it
// changes anything; false leaves the text in an undefined state, to be thrown away.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/driver/DriverInputs.h"
#include "core/profile/ProfileText.h"

namespace lorvane {

// The single-port INF of the chip type's package: ControlFlags and the four model sections gain
// one line for each hardware ID of the chip type, Strings the device description just before its
// last line. False for a chip type whose package is not a single-port one, for unsafe texts and
// for a ControlFlags section without a key=value last line.
bool RewriteSinglePortInfText(ProfileText& inf, std::uint8_t chipType, std::string_view chipName,
                              const IdTexts& ids);

// The multi-port package's bus INF: the model 8SC with its install sections and the hardware IDs
// of its eight child ports.
bool RewriteBusInfText(ProfileText& bus, const IdTexts& ids);
// The multi-port package's port INF: the eight child hardware IDs in its model sections.
bool RewritePortInfText(ProfileText& port, const IdTexts& ids);

}  // namespace lorvane
