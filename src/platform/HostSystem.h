// SPDX-License-Identifier: Apache-2.0
// The operating system's own services, the same whichever devices the program works on (the real
// ones or a bench's). Each platform implements them once; CreateBackend hands them to the backend.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/discovery/DiscoveryServices.h"
#include "core/discovery/PortAccess.h"
#include "core/driver/DriverServices.h"
#include "core/form/Messages.h"
#include "core/profile/ProfileStore.h"
#include "platform/ResolvedPortLibrary.h"

namespace lorvane::platform {

class HostSystem {
  public:
    virtual ~HostSystem() = default;
    // The maker's port library as the system loads it: the library and the file it came from, or
    // why it or one of its functions cannot be loaded.
    virtual PortLibraryLoad OpenPortLibrary() = 0;
    // The same; null with `failure` (a sentence for the user) when it cannot be loaded.
    std::unique_ptr<PortLibrary> LoadPortLibrary(std::string& failure) {
        PortLibraryLoad load = OpenPortLibrary();
        if (!load.library)
            failure =
                MessageText(MessageId::PortLibraryNotLoaded, {load.file.string(), load.failure});
        return std::move(load.library);
    }
    // Local time, the folder for new driver folders, the file manager and the installer start.
    virtual DriverSystem& Drivers() = 0;
    // The debug output line.
    virtual DebugLog& Log() = 0;
    // The wait before an arrival's rebuild.
    virtual Sleeper& Waits() = 0;
    // The system's default language as a Windows language ID (0x0409 US English, 0x0804 PRC),
    // which chooses the field help's language.
    virtual std::uint16_t LanguageId() = 0;
    // The language of every other text, from the locale.
    virtual Language MessageLanguage() = 0;
    // The line of the system's port-access rule that gives a user the ports of chips with these
    // IDs, and the file such lines go into; none where the system needs no such rule (Windows,
    // whose driver's ID list the generated driver carries).
    virtual std::optional<std::string> PortAccessRule(std::uint16_t /*vendorId*/,
                                                      std::optional<std::uint16_t> /*productId*/) {
        return std::nullopt;
    }
    virtual std::filesystem::path PortAccessRulesFile() { return {}; }
    // The real files (.cfg files, INF files) as the profile engine reads and replaces them.
    virtual ProfileStore& Files() = 0;
};

}  // namespace lorvane::platform
