// SPDX-License-Identifier: Apache-2.0
// Chips plugged into a simulated bench as a USB arrival would appear: dual-port QX62 chips built
// from the bench template's 06-qx62, each with its own USB serial and ports.
#pragma once

#include <filesystem>
#include <string>

namespace lorvane::testing {

// Plugs QX62 chip number `index` into the bench as a device folder named `name`: its own USB
// serial and ports (<name>a, <name>b), its memory the template's, `extraDescription` (lines of
// the [Device] section, CR LF ended, such as a fault) added to its description. The folder is
// built beside the bench under a work name and moved in, so it appears whole. False when that
// fails.
bool PlugQx62(const std::filesystem::path& bench, const std::string& name, int index,
              const std::string& extraDescription = {});

}  // namespace lorvane::testing
