// SPDX-License-Identifier: Apache-2.0
// A unit's fields for the line's programs.
#include "core/production/LineEquipment.h"

#include "core/text/Latin1.h"

namespace lorvane {

// Builds the name and value pairs handed to a program for one unit, in a fixed order, turning the
// Latin-1 serial and chip name into UTF-8.
std::vector<std::pair<std::string, std::string>> UnitEnvironment(const UnitRecord& unit,
                                                                 const std::string& jobName) {
    // LORVANE_SERIAL follows serialNumber, so a unit without a number still has the variable, with
    // an empty value.
    return {
        {"LORVANE_SERIAL", unit.serialNumber ? Latin1ToUtf8(unit.serial) : std::string()},
        {"LORVANE_JOB", jobName},
        {"LORVANE_STATION", unit.station},
        {"LORVANE_PORT", unit.port},
        {"LORVANE_CHIP", Latin1ToUtf8(unit.chipName)},
        {"LORVANE_OPERATOR", unit.operatorName},
        {"LORVANE_OUTCOME", NameOf(unit.outcome)},
        {"LORVANE_REASON", unit.reason},
    };
}

}  // namespace lorvane
