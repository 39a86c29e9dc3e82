#include "core/driver/FileCopy.h"

#include <system_error>

namespace lorvane {

namespace fs = std::filesystem;

bool CopyFileOver(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (!fs::is_regular_file(from, error))
        return false;
    if (fs::exists(to, error))
        fs::remove(to, error);
    return !error && fs::copy_file(from, to, error);
}

bool CopyFolderContent(const fs::path& source, const fs::path& target) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(source, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path destination = target / entry->path().lexically_relative(source);
        const bool isFolder = entry->is_directory(error);
        if (error)
            return false;
        if (isFolder)
            fs::create_directories(destination, error);
        else if (!CopyFileOver(entry->path(), destination))
            return false;
    }
    return !error;
}

}  // namespace lorvane
