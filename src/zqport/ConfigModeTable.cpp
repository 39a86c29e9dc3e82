// The configuration-mode table, shared by all threads of the process under one lock.
#include "zqport/ConfigModeTable.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace lorvane::sim {

namespace {

using FileIdentity = std::pair<dev_t, ino_t>;

std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}

std::map<int, FileIdentity>& Table() {
    static std::map<int, FileIdentity> table;
    return table;
}

std::optional<FileIdentity> IdentityOf(int handle) {
    struct stat status {};
    if (fstat(handle, &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace

void EnterConfigMode(int handle) {
    const auto identity = IdentityOf(handle);
    if (!identity)
        return;
    const std::lock_guard guard(TableLock());
    Table()[handle] = *identity;
}

void ExitConfigMode(int handle) {
    const std::lock_guard guard(TableLock());
    Table().erase(handle);
}

bool InConfigMode(int handle) {
    const auto identity = IdentityOf(handle);
    const std::lock_guard guard(TableLock());
    const auto entry = Table().find(handle);
    return identity && entry != Table().end() && entry->second == *identity;
}

}  // namespace lorvane::sim
