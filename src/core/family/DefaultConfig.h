// SPDX-License-Identifier: Apache-2.0
// The chip families' factory configurations.
#pragma once

#include <cstdint>

#include "core/record/ConfigRecord.h"

namespace lorvane {

// Fills a zeroed record with the family's factory defaults; false when the family has none.
bool BuildDefaultConfig(std::uint8_t chipType, ConfigRecord& record);
// The same for a family whose defaults are in the compact layout.
bool BuildDefaultConfig(std::uint8_t chipType, CompactConfigRecord& record);

}  // namespace lorvane
