// Linux's own services put together (see LinuxHostSystem.h).
#include "platform/linux/LinuxHostSystem.h"

#include "platform/linux/DynamicPortLibrary.h"
#include "platform/linux/SystemLanguage.h"

namespace lorvane::platform {

std::unique_ptr<PortLibrary> LinuxHostSystem::LoadPortLibrary(std::string& failure) {
    PortLibraryLoad load = DynamicPortLibrary::Load();
    if (!load.library)
        failure =
            "cannot load the port library " + std::string(kPortLibraryName) + ": " + load.failure;
    return std::move(load.library);
}

std::uint16_t LinuxHostSystem::LanguageId() {
    return SystemDefaultLangId();
}

}  // namespace lorvane::platform
