// SPDX-License-Identifier: Apache-2.0
// The bench's folder watch over a change notification on the bench folder and its subfolders
// (see FolderWatch.h): names created, removed or renamed, and files written.
#include "platform/bench/FolderWatch.h"
#include "platform/windows/Win32Handle.h"

namespace lorvane::platform {

namespace {

constexpr DWORD kChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;

}  // namespace

int StartFolderWatch(const std::filesystem::path& bench) {
    const HANDLE change = FindFirstChangeNotificationW(bench.c_str(), TRUE, kChanges);
    return change == INVALID_HANDLE_VALUE ? -1 : ToPortHandle(change);
}

void WatchDeviceFolder(int, const std::filesystem::path&) {
    // The bench's notification covers its subfolders.
}

bool TakeFolderChanges(int watch) {
    const HANDLE change = ToWin32Handle(watch);
    bool changed = false;
    while (WaitForSingleObject(change, 0) == WAIT_OBJECT_0) {
        changed = true;
        if (!FindNextChangeNotification(change))
            break;
    }
    return changed;
}

void StopFolderWatch(int watch) {
    FindCloseChangeNotification(ToWin32Handle(watch));
}

}  // namespace lorvane::platform
