// SPDX-License-Identifier: Apache-2.0
// The port library once its seven functions are found in the loaded file (dlsym on Linux,
// GetProcAddress on Windows): the table of their exported names and the calls through them. The
// loaders (linux/DynamicPortLibrary, windows/WindowsPortLibrary) differ only in how they load the
// file and look a name up.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/discovery/PortAccess.h"
#include "zqport/include/zqport.h"

namespace lorvane::platform {

// The library's seven entry points, as declared in zqport.h.
struct PortLibraryFunctions {
    decltype(&::ZQPORT_GetChipProperty) getChipProperty = nullptr;
    decltype(&::ZQPORT_EnterConfigMode) enterConfigMode = nullptr;
    decltype(&::ZQPORT_ReadDevConfig) readDevConfig = nullptr;
    decltype(&::ZQPORT_WriteDevConfig) writeDevConfig = nullptr;
    decltype(&::QX78_ReadDevConfig) qx78ReadDevConfig = nullptr;
    decltype(&::QX78_WriteDevConfig) qx78WriteDevConfig = nullptr;
    decltype(&::ZQPORT_ExitConfigMode) exitConfigMode = nullptr;
};

// A function's address in the loaded library, by its exported name and the bytes of its
// arguments in a 32-bit program (the N of a decorated __stdcall name); null when it is missing.
using PortLibraryFinder = std::function<void*(const char* name, int argumentBytes)>;

// Finds all seven functions with `find`; the name of the first one missing, else nothing.
std::optional<std::string> FindPortLibraryFunctions(const PortLibraryFinder& find,
                                                    PortLibraryFunctions& functions);

class ResolvedPortLibrary : public PortLibrary {
  public:
    int ZQPORT_GetChipProperty(PortHandle handle, ChipProperty& chip) override;
    int ZQPORT_EnterConfigMode(PortHandle handle) override;
    int ZQPORT_ReadDevConfig(PortHandle handle, std::uint32_t& length,
                             std::uint8_t* record) override;
    int ZQPORT_WriteDevConfig(PortHandle handle, std::uint32_t length,
                              const std::uint8_t* record) override;
    int QX78_ReadDevConfig(PortHandle handle, ChipProperty& chip, std::uint32_t& length,
                           std::uint8_t* record) override;
    int QX78_WriteDevConfig(PortHandle handle, ChipProperty& chip, std::uint32_t length,
                            const std::uint8_t* record) override;
    int ZQPORT_ExitConfigMode(PortHandle handle) override;

  protected:
    explicit ResolvedPortLibrary(const PortLibraryFunctions& functions) : functions_(functions) {}

  private:
    PortLibraryFunctions functions_;
};

// What loading a port library gives: the library, or why it could not be loaded.
struct PortLibraryLoad {
    std::unique_ptr<ResolvedPortLibrary> library;  // null on failure
    std::string failure;                           // why, for the log; empty on success
};

}  // namespace lorvane::platform
