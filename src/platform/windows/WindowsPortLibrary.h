// The maker's port library, ZQPORT.dll, loaded at run time with LoadLibrary and its seven functions
// looked up with GetProcAddress. By name, the program's own folder is tried first, then the
// system's search; by full path (the simulator), only that file. In a 32-bit program each function
// is looked up under its plain name first, then under the decorated __stdcall names
// (_Name@N as Microsoft's tools export it, Name@N as mingw's do), N being the bytes of its
// arguments. A missing library or function is a failure that the caller reports.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/discovery/PortAccess.h"

namespace lorvane::platform {

inline constexpr std::string_view kWindowsPortLibraryName = "ZQPORT.dll";

class WindowsPortLibrary;

struct WindowsPortLibraryLoad {
    std::unique_ptr<WindowsPortLibrary> library;  // null on failure
    std::string failure;                          // why; empty on success
};

class WindowsPortLibrary : public PortLibrary {
  public:
    // `library`: a file name, searched as above, or a full path.
    static WindowsPortLibraryLoad Load(const std::filesystem::path& library);
    ~WindowsPortLibrary() override;
    WindowsPortLibrary(const WindowsPortLibrary&) = delete;
    WindowsPortLibrary& operator=(const WindowsPortLibrary&) = delete;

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
    WindowsPortLibrary(void* module, std::unique_ptr<Functions> functions);

    void* module_;
    std::unique_ptr<Functions> functions_;
};

}  // namespace lorvane::platform
