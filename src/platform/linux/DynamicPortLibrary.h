// A port library loaded at run time: the maker's libzqport.so by name from the system's library
// path, or our simulator by its file (see PortLibraryFile.h). All seven functions are resolved by
// name; a missing library or function is a failure that the caller reports (start-up shows its
// message and ends).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/discovery/PortAccess.h"

namespace lorvane::platform {

class DynamicPortLibrary;

struct PortLibraryLoad {
    std::unique_ptr<DynamicPortLibrary> library;  // null on failure
    std::string failure;                          // why, for the log; empty on success
};

class DynamicPortLibrary : public PortLibrary {
  public:
    // `library` is a bare file name, which the dynamic loader looks up in the system's library
    // path (LD_LIBRARY_PATH, the ld.so cache, /lib and /usr/lib), or a path to the file.
    static PortLibraryLoad Load(const std::filesystem::path& library);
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
