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

// The DLLs that the port library needs: from its own folder and the system folder only.
constexpr DWORD kDependencySearch = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;

// The file `library` names: a path with a folder as that file (made absolute, as the loader
// wants it), a bare name in the program's own folder only, never the current folder or PATH.
std::optional<std::filesystem::path> LibraryFile(const std::filesystem::path& library) {
    if (library.has_parent_path()) {
        std::error_code error;
        std::filesystem::path file = std::filesystem::absolute(library, error);
        return error ? std::nullopt : std::optional(std::move(file));
    }
    const std::optional<std::filesystem::path> folder = RunningProgramFolder();
    if (!folder)
        return std::nullopt;
    return *folder / library;
}

HMODULE LoadModule(const std::filesystem::path& library) {
    const std::optional<std::filesystem::path> file = LibraryFile(library);
    if (!file) {
        SetLastError(ERROR_BAD_PATHNAME);
        return nullptr;
    }
    return LoadLibraryExW(file->c_str(), nullptr, kDependencySearch);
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
