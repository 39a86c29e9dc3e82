// SPDX-License-Identifier: Apache-2.0
// What driver generation needs from Linux: the local time, the folder for new driver folders, the
// file manager and the installer run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/driver/DriverServices.h"

namespace lorvane::platform {

class LinuxDriverSystem : public DriverSystem {
  public:
    LocalTime Now() override;
    // Where new driver folders go: see FolderForNewDrivers.
    std::filesystem::path ProgramFolder() override;
    // xdg-open on the folder.
    void ShowFolder(const std::filesystem::path& folder) override;
    // The installer started directly (no shell), its standard streams on /dev/null, and waited
    // for.
    std::optional<std::uint32_t> RunInstaller(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& workingFolder) override;
};

// `executableFolder` when the program runs from a folder of the user's own (a build tree, an
// unpacked archive): one that this user owns and may write into, outside the folders of installed
// programs (the system's /usr, /opt, /bin and /sbin, the user's ~/.local/bin). Else, for an
// installed program and whoever runs it, $XDG_DATA_HOME/lorvane/drivers (an unset, empty or
// relative XDG_DATA_HOME means ~/.local/share), created when missing.
std::filesystem::path FolderForNewDrivers(const std::filesystem::path& executableFolder);

}  // namespace lorvane::platform
