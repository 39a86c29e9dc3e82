// SPDX-License-Identifier: Apache-2.0
// The configuration-mode table, shared by all threads of the process under one lock.
#include "zqport/ConfigModeTable.h"

#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "zqport/HandleFile.h"

namespace lorvane::sim {

namespace {

// Keeps one process-wide map from a handle to the identity its file had when the handle entered
// the mode. A lookup compares that identity with the present one, so a leftover entry does not
// count once the handle value refers to another file.
std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}

std::map<ZQPORT_HANDLE, FileIdentity>& Table() {
    static std::map<ZQPORT_HANDLE, FileIdentity> table;
    return table;
}

}  // namespace

void EnterConfigMode(ZQPORT_HANDLE handle) {
    const auto identity = IdentityOfHandle(handle);
    if (!identity)
        return;
    const std::lock_guard guard(TableLock());
    // Entering again overwrites the stored identity, which renews an entry left by an earlier use
    // of the handle value.
    Table()[handle] = *identity;
}

void ExitConfigMode(ZQPORT_HANDLE handle) {
    const std::lock_guard guard(TableLock());
    Table().erase(handle);
}

bool InConfigMode(ZQPORT_HANDLE handle) {
    const auto identity = IdentityOfHandle(handle);
    const std::lock_guard guard(TableLock());
    const auto entry = Table().find(handle);
    return identity && entry != Table().end() && entry->second == *identity;
}

}  // namespace lorvane::sim
