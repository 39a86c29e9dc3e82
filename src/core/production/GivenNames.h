// SPDX-License-Identifier: Apache-2.0
// The rule for the names people give (jobs, stations, operators): 1 to 64 characters of
// well-formed UTF-8, not all blank, without control characters (C0, DEL, C1), so that every name
// is one line in a report, a terminal and a file name's escape.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/form/Messages.h"

namespace lorvane {

inline constexpr std::size_t kMaxGivenNameCharacters = 64;

// Why `name` cannot be used, as a sentence in the selected language about `what` (GivenJobName,
// GivenStationName or GivenOperatorName); empty when it can.
std::optional<std::string> GivenNameProblem(MessageId what, std::string_view name);

}  // namespace lorvane
