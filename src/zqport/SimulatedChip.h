// SPDX-License-Identifier: Apache-2.0
// The simulated chip behind a port handle: the bench device whose port file the handle has open,
// its chip property area and its configuration memory.
#pragma once

#include "zqport.h"

#include <cstdint>
#include <optional>
#include <span>

#include "platform/bench/BenchDevice.h"

namespace lorvane::sim {

// The device whose description lists the port file that `handle` has open; empty for a handle
// that is not open on a bench port (a real tty, a closed descriptor, a deleted port file).
std::optional<platform::BenchDevice> ChipBehindHandle(ZQPORT_HANDLE handle);

// The 244-byte area: type, name and firmware version (each cut to its field), configuration
// support; every other byte zero.
void FillChipProperty(const platform::BenchDevice& chip, std::uint8_t* area);

// The whole memory image into `record`; false unless the image has exactly record.size() bytes.
bool ReadMemory(const platform::BenchDevice& chip, std::span<std::uint8_t> record);
// Replaces the memory image atomically (temporary file, then rename), so another process reads
// either the old or the new image, never a mix.
bool WriteMemory(const platform::BenchDevice& chip, std::span<const std::uint8_t> record);

}  // namespace lorvane::sim
