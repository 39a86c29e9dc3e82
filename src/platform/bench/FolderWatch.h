// SPDX-License-Identifier: Apache-2.0
// The operating system's watch on the bench folder for the bench's hot-plug monitor: it only says
// that something in the bench may have changed; the monitor then scans the bench. Each operating
// system's layer implements it (inotify on Linux, change notifications on Windows).
#pragma once

#include <filesystem>

namespace lorvane::platform {

// A watch on `bench` and, as they are named, on its device folders; -1 when it cannot be set up.
// The value is what HotplugMonitor::FileDescriptor gives: an inotify descriptor, readable while
// changes wait, or on Windows a change-notification handle, signalled while changes wait.
int StartFolderWatch(const std::filesystem::path& bench);
// Watches a device folder as well (its description may be written after the folder appears);
// nothing where the bench watch covers its subfolders already.
void WatchDeviceFolder(int watch, const std::filesystem::path& folder);
// Whether changes waited that may change the bench's devices; takes them without blocking. On
// Linux only a folder of the bench or a device's description counts, not a chip's other files;
// Windows' notification names nothing, so there every change counts.
bool TakeFolderChanges(int watch);
void StopFolderWatch(int watch);

}  // namespace lorvane::platform
