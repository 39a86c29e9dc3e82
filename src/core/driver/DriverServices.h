// SPDX-License-Identifier: Apache-2.0
// What driver generation needs from the platform and from the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

struct LocalTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class DriverSystem {
  public:
    virtual ~DriverSystem() = default;
    virtual LocalTime Now() = 0;
    // Where new driver folders go: the executable's folder, or $XDG_DATA_HOME/lorvane where that
    // is not writable.
    virtual std::filesystem::path ProgramFolder() = 0;
    // Opens the folder in the desktop's file manager; started directly, no shell; not reported.
    virtual void ShowFolder(const std::filesystem::path& folder) = 0;
    // Runs the installer as a process of its own with its arguments, each handed over as one
    // argument, and the working folder (no shell, hidden) and waits for it to end. Its exit code;
    // none when it could not be started or ended without one (killed by a signal).
    virtual std::optional<std::uint32_t> RunInstaller(
        const std::filesystem::path& program, const std::vector<std::string>& arguments,
        const std::filesystem::path& workingFolder) = 0;
    // The system's own tool that adds a driver package to the driver store and installs it on
    // the devices it matches (pnputil.exe, by its full path), for a package without an installer
    // of its own; none where the system has no such tool.
    virtual std::optional<std::filesystem::path> DriverStoreTool() { return std::nullopt; }
};

class QuestionAsker {
  public:
    virtual ~QuestionAsker() = default;
    // A Yes/No question with the exclamation icon; true for Yes.
    virtual bool AskYesNo(std::string_view caption, std::string_view text) = 0;
    // A message with the information icon and an OK button, such as the fields a verify found
    // different.
    virtual void Tell(std::string_view caption, std::string_view text) = 0;
};

}  // namespace lorvane
