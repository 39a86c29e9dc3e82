// SPDX-License-Identifier: Apache-2.0
// SetupAPI and the configuration manager on the system, with the fixed 256-byte buffers of the
// enumeration (see SetupApi.h).
#include "platform/windows/Win32SetupApi.h"

#include <windows.h>
// After <windows.h>, which they need.
#include <cfgmgr32.h>
#include <devguid.h>
#include <initguid.h>
#include <setupapi.h>

#include <array>

namespace lorvane::platform {

namespace {

// The COM-port device interface class {86E0D1E0-8089-11D0-9CE4-08003E301F73}.
constexpr GUID kComPortInterface = {
    0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};
constexpr DWORD kBufferSize = 256;
constexpr DWORD kFullAccess = 0xF003F;  // KEY_ALL_ACCESS
constexpr const char* kPortNameValue = "PortName";

using Buffer = std::array<char, kBufferSize + 1>;

// The text up to the first zero; the extra byte after the buffer stays zero.
std::string TextOf(const Buffer& buffer) {
    return std::string(buffer.data());
}

// The set's member at `index`; false past the end or without a set.
bool MemberAt(void* set, std::uint32_t index, SP_DEVINFO_DATA& member) {
    member.cbSize = sizeof(member);
    return set != nullptr && SetupDiEnumDeviceInfo(static_cast<HDEVINFO>(set), index, &member);
}

}  // namespace

Win32SetupApi::~Win32SetupApi() {
    DestroyDeviceInfoList();
}

bool Win32SetupApi::GetClassDevs() {
    DestroyDeviceInfoList();
    const HDEVINFO set = SetupDiGetClassDevsA(&kComPortInterface, nullptr, nullptr,
                                              DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return false;
    set_ = set;
    return true;
}

void Win32SetupApi::DestroyDeviceInfoList() {
    if (set_ != nullptr)
        SetupDiDestroyDeviceInfoList(static_cast<HDEVINFO>(set_));
    set_ = nullptr;
}

std::optional<std::uint32_t> Win32SetupApi::EnumDeviceInfo(std::uint32_t index) {
    SP_DEVINFO_DATA member{};
    if (!MemberAt(set_, index, member))
        return std::nullopt;
    return member.DevInst;
}

std::optional<std::uint32_t> Win32SetupApi::GetParent(std::uint32_t node) {
    DEVINST parent = 0;
    if (CM_Get_Parent(&parent, node, 0) != CR_SUCCESS)
        return std::nullopt;
    return parent;
}

std::optional<std::string> Win32SetupApi::GetDeviceId(std::uint32_t node) {
    Buffer buffer{};
    if (CM_Get_Device_IDA(node, buffer.data(), kBufferSize, 0) != CR_SUCCESS)
        return std::nullopt;
    return TextOf(buffer);
}

std::optional<std::string> Win32SetupApi::GetDeviceRegistryProperty(std::uint32_t index,
                                                                    DeviceProperty property) {
    SP_DEVINFO_DATA member{};
    if (!MemberAt(set_, index, member))
        return std::nullopt;
    Buffer buffer{};
    DWORD type = 0;
    DWORD required = 0;
    if (!SetupDiGetDeviceRegistryPropertyA(
            static_cast<HDEVINFO>(set_), &member, static_cast<DWORD>(property), &type,
            reinterpret_cast<BYTE*>(buffer.data()), kBufferSize, &required))
        return std::nullopt;
    return TextOf(buffer);
}

std::optional<std::string> Win32SetupApi::GetPortName(std::uint32_t index) {
    SP_DEVINFO_DATA member{};
    if (!MemberAt(set_, index, member))
        return std::nullopt;
    const HKEY key = SetupDiOpenDevRegKey(static_cast<HDEVINFO>(set_), &member, DICS_FLAG_GLOBAL, 0,
                                          DIREG_DEV, kFullAccess);
    if (key == INVALID_HANDLE_VALUE)
        return std::nullopt;
    Buffer buffer{};
    DWORD type = 0;
    DWORD size = kBufferSize;
    const LONG queried = RegQueryValueExA(key, kPortNameValue, nullptr, &type,
                                          reinterpret_cast<BYTE*>(buffer.data()), &size);
    RegCloseKey(key);
    if (queried != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return TextOf(buffer);
}

}  // namespace lorvane::platform
