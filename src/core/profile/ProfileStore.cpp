// SPDX-License-Identifier: Apache-2.0
// The standard library's file copy, for the file stores that have no faster one.
#include "core/profile/ProfileStore.h"

#include <system_error>

namespace lorvane {

namespace fs = std::filesystem;

bool ProfileStore::CopyFileOver(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (!fs::is_regular_file(from, error))
        return false;
    if (fs::exists(to, error))
        fs::remove(to, error);
    return !error && fs::copy_file(from, to, error);
}

}  // namespace lorvane
