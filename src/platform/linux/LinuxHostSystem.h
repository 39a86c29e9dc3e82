// SPDX-License-Identifier: Apache-2.0
// Linux's own services: libzqport.so loaded at run time, xdg-open and detached installer starts,
// the debug line on standard error, thread sleeps, the language of the locale variables and the
// POSIX files.
#pragma once

#include <filesystem>

#include "platform/HostSystem.h"
#include "platform/RealFiles.h"
#include "platform/linux/LinuxDiscoveryServices.h"
#include "platform/linux/LinuxDriverSystem.h"

namespace lorvane::platform {

class LinuxHostSystem : public HostSystem {
  public:
    // `portLibrary`: the maker's library by name, or the simulator's file (see PortLibraryFile.h).
    explicit LinuxHostSystem(std::filesystem::path portLibrary);

    PortLibraryLoad OpenPortLibrary() override;
    DriverSystem& Drivers() override { return drivers_; }
    DebugLog& Log() override { return log_; }
    Sleeper& Waits() override { return sleeper_; }
    std::uint16_t LanguageId() override;
    Language MessageLanguage() override;
    ProfileStore& Files() override { return RealFiles(); }
    // The udev rule line (UdevAccessRule.h) and the local rules file.
    std::optional<std::string> PortAccessRule(std::uint16_t vendorId,
                                              std::optional<std::uint16_t> productId) override;
    std::filesystem::path PortAccessRulesFile() override;

  private:
    std::filesystem::path portLibrary_;
    LinuxDriverSystem drivers_;
    StderrDebugLog log_;
    ThreadSleeper sleeper_;
};

}  // namespace lorvane::platform
