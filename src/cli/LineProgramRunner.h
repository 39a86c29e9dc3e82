// SPDX-License-Identifier: Apache-2.0
// Running a line program for a unit: the argument vector as it stands (no shell; posix_spawnp on
// POSIX, CreateProcessW with the vector quoted as Windows programs parse a command line), the
// station's environment plus the unit's fields, its standard output sent to the station's standard
// error (the station's own output stays one line a unit), and a time limit.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "core/production/LineEquipment.h"

namespace lorvane::cli {

// How long a line program may run before it is killed: a printer that hangs must not hold the
// station.
inline constexpr std::chrono::seconds kLineProgramLimit{30};

// Runs `program` and waits for it. Empty when it ended with status 0; else why it failed, one
// line ("lp: exit status 1", "lp: cannot start: No such file or directory").
std::string RunLineProgram(const LineProgram& program,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           std::chrono::milliseconds limit = kLineProgramLimit);

}  // namespace lorvane::cli
