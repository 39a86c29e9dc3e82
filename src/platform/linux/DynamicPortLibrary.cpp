// SPDX-License-Identifier: Apache-2.0
// Loading libzqport.so with dlopen and finding its functions with dlsym (see
// DynamicPortLibrary.h).
#include "platform/linux/DynamicPortLibrary.h"

#include <dlfcn.h>

namespace lorvane::platform {

namespace {

std::string LoaderError() {
    const char* error = dlerror();
    return error != nullptr ? std::string(error) : std::string("unknown loader error");
}

void CloseLibrary(void* handle) {
    dlclose(handle);
}

}  // namespace

PortLibraryLoad LoadDynamicPortLibrary(const std::filesystem::path& library) {
    dlerror();
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return {nullptr, LoaderError()};
    return ResolvePortLibrary({handle, CloseLibrary},
                              [handle](const char* name, int) { return dlsym(handle, name); });
}

}  // namespace lorvane::platform
