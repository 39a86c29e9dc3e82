// SPDX-License-Identifier: Apache-2.0
// Changes to a bench as scripts make them: plug a device from the template, unplug a device, switch
// one of a device's faults. Every change is atomic for the bench's readers: a device appears or
// goes whole, and a description is replaced whole.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/BenchControl.h"

namespace lorvane::platform {

// Copies the template's device folder `deviceName` into the bench: beside it under a work name
// first, then renamed into place. False when the name is no device of the template, the bench
// already has a device of that name, or the copy fails.
bool PlugDevice(const std::filesystem::path& bench, const std::filesystem::path& templateFolder,
                std::string_view deviceName);

// Removes the device folder: renamed out of the way first, so the device goes at once, then
// deleted. False when the bench has no device of that name.
bool UnplugDevice(const std::filesystem::path& bench, std::string_view deviceName);

// Switches the fault on or off in the device's description. False when the bench has no device of
// that name or the description cannot be written.
bool SetFault(const std::filesystem::path& bench, std::string_view deviceName, BenchFault fault,
              bool on);

}  // namespace lorvane::platform
