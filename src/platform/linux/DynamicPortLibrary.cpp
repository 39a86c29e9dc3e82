// SPDX-License-Identifier: Apache-2.0
// Loading libzqport.so with dlopen and finding its functions with dlsym (see
// DynamicPortLibrary.h).
#include "platform/linux/DynamicPortLibrary.h"

#include <dlfcn.h>
#include <link.h>

namespace lorvane::platform {

namespace {

std::string LoaderError() {
    const char* error = dlerror();
    return error != nullptr ? std::string(error) : std::string("unknown loader error");
}

void CloseLibrary(void* handle) {
    dlclose(handle);
}

// The file the loader found for `handle`: the path it opened, also for a name it searched for.
std::filesystem::path LoadedFile(void* handle, const std::filesystem::path& asked) {
    const link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr ||
        map->l_name[0] == '\0')
        return asked;
    return map->l_name;
}

}  // namespace

PortLibraryLoad LoadDynamicPortLibrary(const std::filesystem::path& library) {
    dlerror();
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return {nullptr, LoaderError(), library};
    const std::filesystem::path file = LoadedFile(handle, library);
    PortLibraryLoad load = ResolvePortLibrary(
        {handle, CloseLibrary}, [handle](const char* name, int) { return dlsym(handle, name); });
    load.file = load.library ? file : library;
    return load;
}

}  // namespace lorvane::platform
