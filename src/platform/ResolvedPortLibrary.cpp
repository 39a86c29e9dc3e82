// SPDX-License-Identifier: Apache-2.0
// The seven functions' names and the calls through them (see ResolvedPortLibrary.h).
#include "platform/ResolvedPortLibrary.h"

#include <type_traits>

#include "platform/EitherConventionCall.h"

#ifdef _WIN32
#include "platform/windows/Win32Handle.h"
#endif

namespace lorvane::platform {

namespace {

using Functions = PortLibraryFunctions;

// Each exported name, the bytes of its arguments in a 32-bit program and the slot that receives
// its address.
struct SymbolSlot {
    const char* name;
    int argumentBytes;
    void (*store)(Functions&, void*);
};

// Stores a found address in the member of Functions that Member names, as that member's type.
template <auto Member>
void Store(Functions& functions, void* address) {
    functions.*Member =
        reinterpret_cast<std::remove_reference_t<decltype(functions.*Member)>>(address);
}

constexpr SymbolSlot kSymbols[] = {
    {"ZQPORT_GetChipProperty", 8, Store<&Functions::getChipProperty>},
    {"ZQPORT_EnterConfigMode", 4, Store<&Functions::enterConfigMode>},
    {"ZQPORT_ReadDevConfig", 12, Store<&Functions::readDevConfig>},
    {"ZQPORT_WriteDevConfig", 12, Store<&Functions::writeDevConfig>},
    {"QX78_ReadDevConfig", 16, Store<&Functions::qx78ReadDevConfig>},
    {"QX78_WriteDevConfig", 16, Store<&Functions::qx78WriteDevConfig>},
    {"ZQPORT_ExitConfigMode", 4, Store<&Functions::exitConfigMode>},
};

// The library's handle for a port: on Windows the HANDLE whose value the PortHandle holds, else
// the file descriptor itself.
ZQPORT_HANDLE Handle(PortHandle handle) {
#ifdef _WIN32
    return ToWin32Handle(handle);
#else
    return handle;
#endif
}

// Finds all seven functions with `find`; the name of the first one missing, else nothing.
std::optional<std::string> FindPortLibraryFunctions(const PortLibraryFinder& find,
                                                    PortLibraryFunctions& functions) {
    for (const SymbolSlot& symbol : kSymbols) {
        void* address = find(symbol.name, symbol.argumentBytes);
        if (address == nullptr)
            return std::string(symbol.name);
        symbol.store(functions, address);
    }
    return std::nullopt;
}

}  // namespace

PortLibraryLoad ResolvePortLibrary(LoadedModule module, const PortLibraryFinder& find) {
    PortLibraryFunctions functions;
    if (const std::optional<std::string> missing = FindPortLibraryFunctions(find, functions)) {
        module.release(module.handle);
        return {nullptr, "missing function " + *missing, {}};
    }
    return {std::make_unique<ResolvedPortLibrary>(module, functions), std::string(), {}};
}

ResolvedPortLibrary::~ResolvedPortLibrary() {
    module_.release(module_.handle);
}

int ResolvedPortLibrary::ZQPORT_GetChipProperty(PortHandle handle, ChipProperty& chip) {
    return CallEitherConvention(functions_.getChipProperty, Handle(handle), chip.data());
}

int ResolvedPortLibrary::ZQPORT_EnterConfigMode(PortHandle handle) {
    return CallEitherConvention(functions_.enterConfigMode, Handle(handle));
}

int ResolvedPortLibrary::ZQPORT_ReadDevConfig(PortHandle handle, std::uint32_t& length,
                                              std::uint8_t* record) {
    return CallEitherConvention(functions_.readDevConfig, Handle(handle), &length, record);
}

int ResolvedPortLibrary::ZQPORT_WriteDevConfig(PortHandle handle, std::uint32_t length,
                                               const std::uint8_t* record) {
    return CallEitherConvention(functions_.writeDevConfig, Handle(handle), length, record);
}

int ResolvedPortLibrary::QX78_ReadDevConfig(PortHandle handle, ChipProperty& chip,
                                            std::uint32_t& length, std::uint8_t* record) {
    return CallEitherConvention(functions_.qx78ReadDevConfig, Handle(handle), chip.data(), &length,
                                record);
}

int ResolvedPortLibrary::QX78_WriteDevConfig(PortHandle handle, ChipProperty& chip,
                                             std::uint32_t length, const std::uint8_t* record) {
    return CallEitherConvention(functions_.qx78WriteDevConfig, Handle(handle), chip.data(), length,
                                record);
}

int ResolvedPortLibrary::ZQPORT_ExitConfigMode(PortHandle handle) {
    return CallEitherConvention(functions_.exitConfigMode, Handle(handle));
}

}  // namespace lorvane::platform
