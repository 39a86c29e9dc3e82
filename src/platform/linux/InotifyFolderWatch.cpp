// SPDX-License-Identifier: Apache-2.0
// The bench's folder watch over inotify (see FolderWatch.h).
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "platform/bench/FolderWatch.h"

namespace lorvane::platform {

namespace {

constexpr std::uint32_t kBenchEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// Inside a device folder: its description written in place or renamed into place.
constexpr std::uint32_t kDeviceFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE;

}  // namespace

int StartFolderWatch(const std::filesystem::path& bench) {
    const int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify < 0)
        return -1;
    if (inotify_add_watch(inotify, bench.c_str(), kBenchEvents | IN_ONLYDIR) < 0) {
        close(inotify);
        return -1;
    }
    return inotify;
}

void WatchDeviceFolder(int watch, const std::filesystem::path& folder) {
    inotify_add_watch(watch, folder.c_str(), kDeviceFolderEvents | IN_ONLYDIR);
}

bool TakeFolderChanges(int watch) {
    // Drain what is queued; the events themselves only say that something changed.
    alignas(inotify_event) std::array<char, 4096> buffer;
    bool changed = false;
    while (read(watch, buffer.data(), buffer.size()) > 0)
        changed = true;
    return changed;
}

void StopFolderWatch(int watch) {
    close(watch);
}

}  // namespace lorvane::platform
