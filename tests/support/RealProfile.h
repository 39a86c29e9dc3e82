// SPDX-License-Identifier: Apache-2.0
// A profile over the real files, as the tests read and write fixtures through the engine.
#pragma once

#include <cstddef>
#include <filesystem>

#include "core/profile/ProfileFile.h"
#include "platform/RealFiles.h"

namespace lorvane {

// Larger than any fixture; the limits themselves are tested where they are set.
inline constexpr std::size_t kFixtureFileLimit = 64 * 1024 * 1024;

inline ProfileFile RealProfile(const std::filesystem::path& file) {
    return ProfileFile(file, platform::RealFiles(), kFixtureFileLimit);
}

}  // namespace lorvane
