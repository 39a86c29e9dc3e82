// SPDX-License-Identifier: Apache-2.0
// The holder of a file from /proc: every /proc/<pid>/fd/<n> is a link to the file the descriptor
// has open, and /proc/<pid>/comm names the program. Another user's processes are readable only
// for root; they are passed over otherwise.
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/FileHolder.h"

namespace lorvane::platform {

namespace {

namespace fs = std::filesystem;

bool IsProcessFolderName(const std::string& name) {
    if (name.empty())
        return false;
    for (const char c : name) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool HoldsFile(const fs::path& processFolder, const fs::path& file) {
    std::error_code error;
    for (fs::directory_iterator fd(processFolder / "fd", error), end; !error && fd != end;
         fd.increment(error)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(fd->path(), linkError);
        if (!linkError && target == file)
            return true;
    }
    return false;
}

std::string ProgramName(const fs::path& processFolder) {
    std::ifstream comm(processFolder / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace

std::optional<PortHolder> FindFileHolder(const fs::path& file) {
    std::error_code error;
    const fs::path wanted = fs::canonical(file, error);
    if (error)
        return std::nullopt;
    const std::string self = std::to_string(getpid());
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!IsProcessFolderName(name) || name == self)
            continue;
        if (HoldsFile(entry->path(), wanted))
            return PortHolder{ProgramName(entry->path()), std::stoi(name)};
    }
    return std::nullopt;
}

}  // namespace lorvane::platform
