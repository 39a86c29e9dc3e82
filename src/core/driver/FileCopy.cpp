// SPDX-License-Identifier: Apache-2.0
#include "core/driver/FileCopy.h"

#include <system_error>

namespace lorvane {

namespace fs = std::filesystem;

bool CopyFolderContent(const fs::path& source, const fs::path& target, ProfileStore& store) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(source, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path destination = target / entry->path().lexically_relative(source);
        const bool isFolder = entry->is_directory(error);
        if (error)
            return false;
        if (isFolder)
            fs::create_directories(destination, error);
        else if (!store.CopyFileOver(entry->path(), destination))
            return false;
    }
    return !error;
}

}  // namespace lorvane
