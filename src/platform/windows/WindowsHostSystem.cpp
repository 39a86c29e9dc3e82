// SPDX-License-Identifier: Apache-2.0
// Windows' own services put together (see WindowsHostSystem.h).
#include "platform/windows/WindowsHostSystem.h"

#include <windows.h>

#include "platform/SystemMessageLanguage.h"
#include "platform/windows/WindowsPortLibrary.h"

namespace lorvane::platform {

// Answers host questions through Windows calls; the constructor only stores the library path, and
// each OpenPortLibrary call attempts a load, with failure reported in its result.
WindowsHostSystem::WindowsHostSystem(std::filesystem::path portLibrary)
    : portLibrary_(std::move(portLibrary)) {}

PortLibraryLoad WindowsHostSystem::OpenPortLibrary() {
    return LoadWindowsPortLibrary(portLibrary_);
}

Language SystemMessageLanguage() {
    // PRIMARYLANGID drops the sublanguage, so 0x0804 and 0x0404 both give 0x04, LANG_CHINESE.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? Language::Chinese
                                                                     : Language::English;
}

Language WindowsHostSystem::MessageLanguage() {
    return SystemMessageLanguage();
}

std::uint16_t WindowsHostSystem::LanguageId() {
    // The system's setting, not the user's, so it can disagree with MessageLanguage.
    return GetSystemDefaultLangID();
}

}  // namespace lorvane::platform
