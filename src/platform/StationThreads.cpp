// SPDX-License-Identifier: Apache-2.0
// The station's hot-plug wait and its journal's place.
#include "platform/StationThreads.h"

#include <system_error>

#include "platform/StationProcess.h"
#include "platform/UserDataFolder.h"

namespace lorvane::platform {

// Turns the wait for hot-plug events into a list of notices, empty when the time runs out, and
// works out a station's journal path.
std::vector<DeviceChangeNotice> StationThreads::WaitForDeviceChanges(
    std::chrono::milliseconds longest) {
    if (!WaitForHotplugEvents(monitor_, longest))
        return {};
    return monitor_->TakeEvents();
}

std::filesystem::path StationJournalFile(const std::string& stationName) {
    const std::optional<std::filesystem::path> folder = UserProgramDataFolder();
    if (!folder)
        return {};
    std::error_code ignored;
    // The error is dropped, so the path is returned even when the folder could not be made.
    std::filesystem::create_directories(*folder, ignored);
    return UnitJournalFile(*folder, stationName);
}

}  // namespace lorvane::platform
