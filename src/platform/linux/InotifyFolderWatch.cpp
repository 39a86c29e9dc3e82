// SPDX-License-Identifier: Apache-2.0
// The bench's folder watch over inotify (see FolderWatch.h).
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/bench/BenchLayout.h"
#include "platform/bench/FolderWatch.h"

namespace lorvane::platform {

namespace {

constexpr std::uint32_t kBenchEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// Inside a device folder: its description written in place or renamed into place.
constexpr std::uint32_t kDeviceFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE;

// Whether the event may change the bench's devices: a folder made, removed or renamed in the
// bench, or a device's description. A chip's memory written and its port files opened and closed
// (each command's device lock does) leave the devices as they are; a full fixture does both for
// every chip at once, and each would otherwise have the whole bench scanned again.
bool MayChangeDevices(const inotify_event& event) {
    if (event.mask & (IN_ISDIR | IN_Q_OVERFLOW))
        return true;
    // The name is padded with NULs to the record's length.
    const std::string_view name(event.name, event.len > 0 ? strnlen(event.name, event.len) : 0);
    return name == bench::kDescriptionFile;
}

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
    // Drain what is queued; the events only say where something changed.
    alignas(inotify_event) std::array<char, 4096> buffer;
    bool changed = false;
    for (;;) {
        const ssize_t length = read(watch, buffer.data(), buffer.size());
        if (length <= 0)
            return changed;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            changed = changed || MayChangeDevices(*event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void StopFolderWatch(int watch) {
    // The last close of an inotify instance that holds watches waits until the kernel has retired
    // them, one grace period of its read-copy-update (3 to 13 ms on a busy machine). Nothing here
    // needs that wait, so the close runs on a thread of its own: a window that closes goes at once,
    // a screenshot is saved meanwhile. A program that ends first ends once the close has.
    std::thread([watch] { close(watch); }).detach();
}

}  // namespace lorvane::platform
