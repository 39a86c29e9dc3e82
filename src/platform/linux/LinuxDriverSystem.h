// What driver generation needs from Linux: the local time, the folder for new driver folders, the
// file manager and the installer start.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/driver/DriverServices.h"

namespace lorvane::platform {

class LinuxDriverSystem : public DriverSystem {
  public:
    LocalTime Now() override;
    // The executable's folder, or the user's data folder when that is not writable.
    std::filesystem::path ProgramFolder() override;
    // xdg-open on the folder.
    void ShowFolder(const std::filesystem::path& folder) override;
    void StartInstaller(const std::filesystem::path& program, std::string_view argument,
                        const std::filesystem::path& workingFolder) override;
};

// `executableFolder` when this user may write into it; else $XDG_DATA_HOME/lorvane (an unset,
// empty or relative XDG_DATA_HOME means ~/.local/share), created when missing.
std::filesystem::path WritableProgramFolder(const std::filesystem::path& executableFolder);

}  // namespace lorvane::platform
