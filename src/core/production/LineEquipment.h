// SPDX-License-Identifier: Apache-2.0
// The line's equipment a station drives for each unit (a label printer, a sorter): a program run
// with an argument vector, never through a shell, and the unit's fields in its environment. What
// the program does never changes the unit's outcome; its failure is noted with the unit.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/production/ProductionJob.h"

namespace lorvane {

// The program and its arguments, as --on-pass and --on-fail give them; empty: none.
using LineProgram = std::vector<std::string>;

// The environment variables (name, UTF-8 value) a unit's program finds: LORVANE_SERIAL,
// LORVANE_JOB, LORVANE_STATION, LORVANE_PORT, LORVANE_CHIP, LORVANE_OPERATOR, LORVANE_OUTCOME,
// LORVANE_REASON.
std::vector<std::pair<std::string, std::string>> UnitEnvironment(const UnitRecord& unit,
                                                                 const std::string& jobName);

}  // namespace lorvane
