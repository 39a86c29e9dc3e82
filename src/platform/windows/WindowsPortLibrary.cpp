// Loading ZQPORT.dll and calling its functions (see WindowsPortLibrary.h).
#include "platform/windows/WindowsPortLibrary.h"

#include <system_error>
#include <type_traits>

#include "platform/ProgramFolder.h"
#include "platform/windows/Win32Handle.h"
#include "zqport/include/zqport.h"

namespace lorvane::platform {

struct WindowsPortLibrary::Functions {
    decltype(&::ZQPORT_GetChipProperty) getChipProperty = nullptr;
    decltype(&::ZQPORT_EnterConfigMode) enterConfigMode = nullptr;
    decltype(&::ZQPORT_ReadDevConfig) readDevConfig = nullptr;
    decltype(&::ZQPORT_WriteDevConfig) writeDevConfig = nullptr;
    decltype(&::QX78_ReadDevConfig) qx78ReadDevConfig = nullptr;
    decltype(&::QX78_WriteDevConfig) qx78WriteDevConfig = nullptr;
    decltype(&::ZQPORT_ExitConfigMode) exitConfigMode = nullptr;
};

namespace {

using Functions = WindowsPortLibrary::Functions;

// Each exported name, the bytes of its arguments in a 32-bit program (the N of the decorated
// name) and the slot that receives its address.
struct SymbolSlot {
    const char* name;
    int argumentBytes;
    void (*store)(Functions&, FARPROC);
};

// Stores a resolved address in the member of Functions that Member names, as that member's type.
template <auto Member>
void Store(Functions& functions, FARPROC address) {
    functions.*Member = reinterpret_cast<std::remove_reference_t<decltype(functions.*Member)>>(
        reinterpret_cast<void*>(address));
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

constexpr bool kDecoratedNames = sizeof(void*) == 4;

FARPROC FindFunction(HMODULE module, const SymbolSlot& symbol) {
    if (const FARPROC plain = GetProcAddress(module, symbol.name))
        return plain;
    if (!kDecoratedNames)
        return nullptr;
    const std::string suffix = "@" + std::to_string(symbol.argumentBytes);
    if (const FARPROC microsoft =
            GetProcAddress(module, (std::string("_") + symbol.name + suffix).c_str()))
        return microsoft;
    return GetProcAddress(module, (std::string(symbol.name) + suffix).c_str());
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

}  // namespace

WindowsPortLibraryLoad WindowsPortLibrary::Load(const std::filesystem::path& library) {
    const HMODULE module = LoadModule(library);
    if (module == nullptr)
        return {nullptr, "LoadLibrary failed with error " + std::to_string(GetLastError())};
    auto functions = std::make_unique<Functions>();
    for (const SymbolSlot& symbol : kSymbols) {
        const FARPROC address = FindFunction(module, symbol);
        if (address == nullptr) {
            FreeLibrary(module);
            return {nullptr, std::string("missing function ") + symbol.name};
        }
        symbol.store(*functions, address);
    }
    return {
        std::unique_ptr<WindowsPortLibrary>(new WindowsPortLibrary(module, std::move(functions))),
        std::string()};
}

WindowsPortLibrary::WindowsPortLibrary(void* module, std::unique_ptr<Functions> functions)
    : module_(module), functions_(std::move(functions)) {}

WindowsPortLibrary::~WindowsPortLibrary() {
    FreeLibrary(static_cast<HMODULE>(module_));
}

int WindowsPortLibrary::ZQPORT_GetChipProperty(PortHandle handle, ChipProperty& chip) {
    return functions_->getChipProperty(ToWin32Handle(handle), chip.data());
}

int WindowsPortLibrary::ZQPORT_EnterConfigMode(PortHandle handle) {
    return functions_->enterConfigMode(ToWin32Handle(handle));
}

int WindowsPortLibrary::ZQPORT_ReadDevConfig(PortHandle handle, std::uint32_t& length,
                                             std::uint8_t* record) {
    return functions_->readDevConfig(ToWin32Handle(handle), &length, record);
}

int WindowsPortLibrary::ZQPORT_WriteDevConfig(PortHandle handle, std::uint32_t length,
                                              const std::uint8_t* record) {
    return functions_->writeDevConfig(ToWin32Handle(handle), length, record);
}

int WindowsPortLibrary::QX78_ReadDevConfig(PortHandle handle, ChipProperty& chip,
                                           std::uint32_t& length, std::uint8_t* record) {
    return functions_->qx78ReadDevConfig(ToWin32Handle(handle), chip.data(), &length, record);
}

int WindowsPortLibrary::QX78_WriteDevConfig(PortHandle handle, ChipProperty& chip,
                                            std::uint32_t length, const std::uint8_t* record) {
    return functions_->qx78WriteDevConfig(ToWin32Handle(handle), chip.data(), length, record);
}

int WindowsPortLibrary::ZQPORT_ExitConfigMode(PortHandle handle) {
    return functions_->exitConfigMode(ToWin32Handle(handle));
}

}  // namespace lorvane::platform
