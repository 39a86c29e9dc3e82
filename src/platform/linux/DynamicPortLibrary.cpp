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

}  // namespace

PortLibraryLoad DynamicPortLibrary::Load(const std::filesystem::path& library) {
    dlerror();
    const std::string file = library.string();
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return {nullptr, LoaderError()};
    }
    PortLibraryFunctions functions;
    const std::optional<std::string> missing = FindPortLibraryFunctions(
        [handle](const char* name, int) { return dlsym(handle, name); }, functions);
    if (missing) {
        dlclose(handle);
        return {nullptr, file + ": missing function " + *missing};
    }
    return {std::unique_ptr<DynamicPortLibrary>(new DynamicPortLibrary(handle, functions)),
            std::string()};
}

DynamicPortLibrary::DynamicPortLibrary(void* handle, const PortLibraryFunctions& functions)
    : ResolvedPortLibrary(functions), handle(handle) {}

DynamicPortLibrary::~DynamicPortLibrary() {
    dlclose(handle);
}

}  // namespace lorvane::platform
