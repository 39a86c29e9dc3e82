// SPDX-License-Identifier: Apache-2.0
// Windows' own services: ZQPORT.dll loaded at run time, Explorer and installer starts, the debug
// line for the debugger, Sleep, GetSystemDefaultLangID and the Win32 files.
#pragma once

#include <filesystem>

#include "platform/HostSystem.h"
#include "platform/RealFiles.h"
#include "platform/windows/WindowsServices.h"

namespace lorvane::platform {

class WindowsHostSystem : public HostSystem {
  public:
    // `portLibrary`: the maker's ZQPORT.dll by name, or the simulator's file by its full path.
    explicit WindowsHostSystem(std::filesystem::path portLibrary);

    PortLibraryLoad OpenPortLibrary() override;
    DriverSystem& Drivers() override { return drivers_; }
    DebugLog& Log() override { return log_; }
    Sleeper& Waits() override { return sleeper_; }
    std::uint16_t LanguageId() override;
    // Chinese when the user's interface language is a Chinese one, English otherwise.
    Language MessageLanguage() override;
    ProfileStore& Files() override { return RealFiles(); }

  private:
    std::filesystem::path portLibrary_;
    WindowsDriverSystem drivers_;
    DebuggerOutputLog log_;
    WindowsSleeper sleeper_;
};

}  // namespace lorvane::platform
