// SPDX-License-Identifier: Apache-2.0
// Linux's own services put together (see LinuxHostSystem.h).
#include "platform/linux/LinuxHostSystem.h"

#include "platform/linux/DynamicPortLibrary.h"
#include "platform/linux/SystemLanguage.h"
#include "platform/linux/UdevAccessRule.h"

namespace lorvane::platform {

// Answers the host's questions by passing them to the platform's free functions; the one member
// used here is the library path, which the constructor only stores, so nothing is loaded until
// OpenPortLibrary runs.
LinuxHostSystem::LinuxHostSystem(std::filesystem::path portLibrary)
    : portLibrary_(std::move(portLibrary)) {}

PortLibraryLoad LinuxHostSystem::OpenPortLibrary() {
    // Each call loads anew from the stored path; this object keeps no handle to the result.
    return LoadDynamicPortLibrary(portLibrary_);
}

std::optional<std::string> LinuxHostSystem::PortAccessRule(std::uint16_t vendorId,
                                                           std::optional<std::uint16_t> productId) {
    return UdevAccessRuleLine(vendorId, productId);
}

std::filesystem::path LinuxHostSystem::PortAccessRulesFile() {
    return kLocalUdevRulesFile;
}

std::uint16_t LinuxHostSystem::LanguageId() {
    return SystemDefaultLangId();
}

Language LinuxHostSystem::MessageLanguage() {
    return SystemMessageLanguage();
}

}  // namespace lorvane::platform
