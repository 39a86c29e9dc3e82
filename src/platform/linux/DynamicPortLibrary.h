// The maker's port library, libzqport.so, loaded by name at run time. The program's own folder
// and the lib folder beside it (its RUNPATH $ORIGIN:$ORIGIN/../lib) are searched first, then the
// system's library path. All seven functions are resolved by name; a missing library or function
// is a failure that the caller reports (start-up shows its message and ends).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/discovery/PortAccess.h"

namespace lorvane::platform {

inline constexpr std::string_view kPortLibraryName = "libzqport.so";

class DynamicPortLibrary;

struct PortLibraryLoad {
    std::unique_ptr<DynamicPortLibrary> library;  // null on failure
    std::string failure;                          // why, for the log; empty on success
};

class DynamicPortLibrary : public PortLibrary {
  public:
    // `library` is a file name, searched as above, or a path.
    static PortLibraryLoad Load(std::string_view library = kPortLibraryName);
    ~DynamicPortLibrary() override;
    DynamicPortLibrary(const DynamicPortLibrary&) = delete;
    DynamicPortLibrary& operator=(const DynamicPortLibrary&) = delete;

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

    // The library's seven entry points, as declared in zqport.h.
    struct Functions;

  private:
    DynamicPortLibrary(void* handle, std::unique_ptr<Functions> functions);

    void* handle;
    std::unique_ptr<Functions> functions;
};

}  // namespace lorvane::platform
