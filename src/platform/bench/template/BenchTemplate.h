// SPDX-License-Identifier: Apache-2.0
// The devices of the bench template, declared as one table, and the writer that turns the table
// into device folders. data/bench-template is this writer's output, kept in the repository; the
// tests regenerate it and compare.
#pragma once

#include <filesystem>

namespace lorvane::platform {

// Writes every template device folder (description, memory image, port files) into `folder`,
// replacing device folders of the same names; other content (ZOQDRV) stays. False on a failure.
bool WriteBenchTemplate(const std::filesystem::path& folder);

}  // namespace lorvane::platform
