// SPDX-License-Identifier: Apache-2.0
// A job's golden profile: the bytes of a .cfg file, kept in the job and read from memory, so that
// later edits of the file do not change a running job.
#pragma once

#include <string>
#include <string_view>

#include "core/record/ConfigRecord.h"

namespace lorvane {

struct GoldenProfileFamily {
    // The ChipType key: the chip name of the family the profile was saved from.
    std::string chipName;
    // Compact when the profile has none of the keys only the full layout writes (BCD,
    // Attributes, CFG, MAU).
    ConfigLayout layout = ConfigLayout::Full;
};

GoldenProfileFamily DescribeGoldenProfile(std::string_view profile);

// Builds the record a unit is written with, as Load, typing the serial and Write do in the window:
// the profile read in the file layout and shown in a form, `serial` typed into the serial edit with
// its box checked, then collected over `record` (the record read from the chip, whose bytes the
// form does not set stay as read). False when the profile leaves a required field empty (VID,
// PID, bcdDevice, power), holds a Power or SN its file layout cannot hold, or a power the record's
// layout cannot (above 255 mA in the compact one); `record` is then not to be written.
bool BuildUnitRecord(std::string_view profile, ConfigLayout fileLayout, std::string_view serial,
                     ConfigRecord& record);
bool BuildUnitRecord(std::string_view profile, ConfigLayout fileLayout, std::string_view serial,
                     CompactConfigRecord& record);

}  // namespace lorvane
