// SPDX-License-Identifier: Apache-2.0
// A bench device made from a port-library trace, so that a user's chip can be read, written and
// produced on the bench. The trace's subject is the chip of its last successful configuration read
// or write (else of its last identification): the device gets that chip's property area (chip
// type, name, firmware version, configuration support), the record it last read or wrote as its
// memory (zeros when the trace holds none), and the port that chip was reached through. A trace
// names no USB descriptors, so the device's vendor and product ID are the record's, its serial
// number is "TRACE" and its driver the maker's bus driver QXVBUS, which discovery admits whatever
// the vendor ID.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/trace/PortTrace.h"

namespace lorvane::platform {

// Adds the device `deviceName` to the bench, whole or not at all. The failure (a sentence for the
// user) when the name is no plain device name or is taken, the trace holds no chip, or the bench
// cannot be written.
std::optional<std::string> ImportTraceDevice(const std::filesystem::path& bench,
                                             const PortTrace& trace, std::string_view deviceName);

}  // namespace lorvane::platform
