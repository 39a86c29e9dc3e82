// SPDX-License-Identifier: Apache-2.0
#include "core/driver/FileCopy.h"

#include <optional>
#include <system_error>

namespace lorvane {

namespace fs = std::filesystem;

// Walks the source tree and rebuilds it under the target. The walk reaches a folder before its
// content, so each target folder exists before files go into it.
bool CopyFolderContent(const fs::path& source, const fs::path& target,
                       const std::set<fs::path>& left, std::uintmax_t byteLimit,
                       ProfileStore& store) {
    std::uintmax_t used = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(source, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path relative = entry->path().lexically_relative(source);
        const bool isFolder = entry->is_directory(error);
        if (error)
            return false;
        if (isFolder) {
            // Also false, without an error, when the folder already exists, so the target must not
            // hold it beforehand.
            if (!fs::create_directory(target / relative, error))
                return false;
            continue;
        }
        if (left.contains(relative)) {
            const std::uintmax_t size = entry->file_size(error);
            // Compares with the remainder because a sum could overflow: with limit 100 and 70
            // used, size 30 passes and 31 fails.
            if (error || size > byteLimit - used)
                return false;
            used += size;
            continue;
        }
        const std::optional<std::uintmax_t> copied =
            store.CopyNewFile(entry->path(), target / relative, byteLimit - used);
        if (!copied)
            return false;
        used += *copied;
    }
    // A failed open or increment also ends the loop, so the error tells a broken walk from a
    // finished one.
    return !error;
}

}  // namespace lorvane
