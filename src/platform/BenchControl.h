// SPDX-License-Identifier: Apache-2.0
// The changes a script makes to the simulated bench it runs on: plug a copy of a template device,
// unplug a device, switch one of a device's faults, add a device made from a trace. Only a bench
// backend has them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane::platform {

// Read: every configuration read fails. Write: every write fails. Corrupt: every write reports
// success but stores its record with the last byte inverted, as a failing memory cell would.
enum class BenchFault { Read, Write, Corrupt };

// "read", "write" or "corrupt"; empty for any other word.
std::optional<BenchFault> ParseBenchFault(std::string_view word);

class BenchControl {
  public:
    virtual ~BenchControl() = default;
    // The bench's folder.
    virtual const std::filesystem::path& Folder() const = 0;
    // Copies the template's device folder `templateDevice` into the bench. False when the template
    // cannot be found or has no such device, the bench already has one of that name, or the copy
    // fails.
    virtual bool Plug(std::string_view templateDevice) = 0;
    // False when the bench has no device of that name.
    virtual bool Unplug(std::string_view device) = 0;
    // False when the bench has no device of that name or its description cannot be written.
    virtual bool SetFault(std::string_view device, BenchFault fault, bool on) = 0;
    // Adds the device `device` made from the port-library trace in `traceFile` (see
    // bench/BenchTraceImport.h). Why it cannot (a sentence for the user), else nothing.
    virtual std::optional<std::string> ImportTrace(const std::filesystem::path& traceFile,
                                                   std::string_view device) = 0;
};

}  // namespace lorvane::platform
