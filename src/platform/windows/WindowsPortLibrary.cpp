// SPDX-License-Identifier: Apache-2.0
// Loading ZQPORT.dll and calling its functions (see WindowsPortLibrary.h).
#include "platform/windows/WindowsPortLibrary.h"

#include <windows.h>

#include <optional>
#include <system_error>

#include "platform/ProgramFolder.h"

namespace lorvane::platform {

namespace {

constexpr bool kDecoratedNames = sizeof(void*) == 4;

FARPROC FindFunction(HMODULE module, const char* name, int argumentBytes) {
    if (const FARPROC plain = GetProcAddress(module, name))
        return plain;
    if (!kDecoratedNames)
        return nullptr;
    const std::string suffix = "@" + std::to_string(argumentBytes);
    if (const FARPROC microsoft =
            GetProcAddress(module, (std::string("_") + name + suffix).c_str()))
        return microsoft;
    return GetProcAddress(module, (std::string(name) + suffix).c_str());
}

HMODULE LoadModule(const std::filesystem::path& library) {
    if (library.has_parent_path())
        return LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (const std::optional<std::filesystem::path> folder = RunningProgramFolder()) {
        const std::filesystem::path beside = *folder / library;
        std::error_code error;
        if (std::filesystem::is_regular_file(beside, error))
            return LoadLibraryExW(beside.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    return LoadLibraryA(library.string().c_str());
}

// The module's file as the system loaded it.
std::filesystem::path LoadedFile(HMODULE module, const std::filesystem::path& asked) {
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return asked;
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

void ReleaseModule(void* module) {
    FreeLibrary(static_cast<HMODULE>(module));
}

}  // namespace

PortLibraryLoad LoadWindowsPortLibrary(const std::filesystem::path& library) {
    const HMODULE module = LoadModule(library);
    if (module == nullptr)
        return {nullptr, "LoadLibrary failed with error " + std::to_string(GetLastError()),
                library};
    const std::filesystem::path file = LoadedFile(module, library);
    PortLibraryLoad load =
        ResolvePortLibrary({module, ReleaseModule}, [module](const char* name, int argumentBytes) {
            return reinterpret_cast<void*>(FindFunction(module, name, argumentBytes));
        });
    load.file = load.library ? file : library;
    return load;
}

}  // namespace lorvane::platform
