// SPDX-License-Identifier: Apache-2.0
// The port library once its seven functions are found in the loaded file (dlsym on Linux,
// GetProcAddress on Windows): the table of their exported names, the calls through them and the
// loaded file, released when the library goes. The loaders (linux/DynamicPortLibrary,
// windows/WindowsPortLibrary) differ only in how they load the file, look a name up and release
// it.
#pragma once

#include <filesystem>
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

// The file the system loaded, and how to let it go (dlclose, FreeLibrary).
struct LoadedModule {
    void* handle = nullptr;
    void (*release)(void* handle) = nullptr;
};

class ResolvedPortLibrary final : public PortLibrary {
  public:
    // Owns `module` and releases it when the library goes.
    ResolvedPortLibrary(LoadedModule module, const PortLibraryFunctions& functions)
        : module_(module), functions_(functions) {}
    ~ResolvedPortLibrary() override;
    ResolvedPortLibrary(const ResolvedPortLibrary&) = delete;
    ResolvedPortLibrary& operator=(const ResolvedPortLibrary&) = delete;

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

  private:
    LoadedModule module_;
    PortLibraryFunctions functions_;
};

// What loading a port library gives: the library, or why it could not be loaded.
struct PortLibraryLoad {
    std::unique_ptr<PortLibrary> library;  // null on failure
    std::string failure;                   // why, for the log; empty on success
    // The file the system loaded (found by name in its search, or given), for a trace's header;
    // on failure the file that was asked for.
    std::filesystem::path file;
};

// The library over the loaded `module`, its functions found with `find`; when one is missing the
// module is released and the failure names the function.
PortLibraryLoad ResolvePortLibrary(LoadedModule module, const PortLibraryFinder& find);

}  // namespace lorvane::platform
