// Loading libzqport.so with dlopen and resolving its functions with dlsym (see
// DynamicPortLibrary.h).
#include "platform/linux/DynamicPortLibrary.h"

#include <dlfcn.h>

#include <type_traits>

#include "zqport/include/zqport.h"

namespace lorvane::platform {

struct DynamicPortLibrary::Functions {
    decltype(&::ZQPORT_GetChipProperty) getChipProperty = nullptr;
    decltype(&::ZQPORT_EnterConfigMode) enterConfigMode = nullptr;
    decltype(&::ZQPORT_ReadDevConfig) readDevConfig = nullptr;
    decltype(&::ZQPORT_WriteDevConfig) writeDevConfig = nullptr;
    decltype(&::QX78_ReadDevConfig) qx78ReadDevConfig = nullptr;
    decltype(&::QX78_WriteDevConfig) qx78WriteDevConfig = nullptr;
    decltype(&::ZQPORT_ExitConfigMode) exitConfigMode = nullptr;
};

namespace {

using Functions = DynamicPortLibrary::Functions;

// Each exported name and the slot that receives its address.
struct SymbolSlot {
    const char* name;
    void (*store)(Functions&, void*);
};

// Stores a resolved address in the member of Functions that Member names, as that member's type.
template <auto Member>
void Store(Functions& functions, void* address) {
    functions.*Member =
        reinterpret_cast<std::remove_reference_t<decltype(functions.*Member)>>(address);
}

constexpr SymbolSlot kSymbols[] = {
    {"ZQPORT_GetChipProperty", Store<&Functions::getChipProperty>},
    {"ZQPORT_EnterConfigMode", Store<&Functions::enterConfigMode>},
    {"ZQPORT_ReadDevConfig", Store<&Functions::readDevConfig>},
    {"ZQPORT_WriteDevConfig", Store<&Functions::writeDevConfig>},
    {"QX78_ReadDevConfig", Store<&Functions::qx78ReadDevConfig>},
    {"QX78_WriteDevConfig", Store<&Functions::qx78WriteDevConfig>},
    {"ZQPORT_ExitConfigMode", Store<&Functions::exitConfigMode>},
};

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
    auto functions = std::make_unique<Functions>();
    for (const SymbolSlot& symbol : kSymbols) {
        dlerror();
        void* address = dlsym(handle, symbol.name);
        if (address == nullptr) {
            std::string failure = file + ": missing function " + symbol.name;
            dlclose(handle);
            return {nullptr, failure};
        }
        symbol.store(*functions, address);
    }
    return {
        std::unique_ptr<DynamicPortLibrary>(new DynamicPortLibrary(handle, std::move(functions))),
        std::string()};
}

DynamicPortLibrary::DynamicPortLibrary(void* handle, std::unique_ptr<Functions> functions)
    : handle(handle), functions(std::move(functions)) {}

DynamicPortLibrary::~DynamicPortLibrary() {
    dlclose(handle);
}

int DynamicPortLibrary::ZQPORT_GetChipProperty(PortHandle handle, ChipProperty& chip) {
    return functions->getChipProperty(handle, chip.data());
}

int DynamicPortLibrary::ZQPORT_EnterConfigMode(PortHandle handle) {
    return functions->enterConfigMode(handle);
}

int DynamicPortLibrary::ZQPORT_ReadDevConfig(PortHandle handle, std::uint32_t& length,
                                             std::uint8_t* record) {
    return functions->readDevConfig(handle, &length, record);
}

int DynamicPortLibrary::ZQPORT_WriteDevConfig(PortHandle handle, std::uint32_t length,
                                              const std::uint8_t* record) {
    return functions->writeDevConfig(handle, length, record);
}

int DynamicPortLibrary::QX78_ReadDevConfig(PortHandle handle, ChipProperty& chip,
                                           std::uint32_t& length, std::uint8_t* record) {
    return functions->qx78ReadDevConfig(handle, chip.data(), &length, record);
}

int DynamicPortLibrary::QX78_WriteDevConfig(PortHandle handle, ChipProperty& chip,
                                            std::uint32_t length, const std::uint8_t* record) {
    return functions->qx78WriteDevConfig(handle, chip.data(), length, record);
}

int DynamicPortLibrary::ZQPORT_ExitConfigMode(PortHandle handle) {
    return functions->exitConfigMode(handle);
}

}  // namespace lorvane::platform
