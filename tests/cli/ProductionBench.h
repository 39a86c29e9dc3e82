// SPDX-License-Identifier: Apache-2.0
// What the production tests of lorvane-cli share: benches of many dual-port QX62 chips built from
// the template's 06-qx62, chips plugged and unplugged as a USB arrival would appear, stations run
// as background processes, and the checks a job's log must pass after any run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/production/ProductionStore.h"
#include "platform/bench/BenchEditor.h"
#include "support/BenchChips.h"

namespace lorvane::cli::test {

// An empty bench: the template's driver packages and no device.
void MakeEmptyBench(const std::filesystem::path& bench);

using lorvane::testing::PlugQx62;
using platform::UnplugDevice;

// The golden profile of a QX62 (the .cfg text Save writes), in `folder`.
std::filesystem::path WriteQx62Golden(const std::filesystem::path& folder);

// Waits until the file holds `text`, at most `limit`.
bool WaitForText(const std::filesystem::path& file, const std::string& text,
                 std::chrono::milliseconds limit = std::chrono::seconds(10));

// What must hold for a job's log after any run, crashes included, once every station has started
// again (so nothing is left Taken): no serial on two units, no PASS serial twice, every number the
// counter handed out on exactly one unit (PASS, FAIL or SPOILED). Empty when all holds; else what
// does not.
std::string CheckJobLog(ProductionStore& store, const std::string& jobName);

}  // namespace lorvane::cli::test
