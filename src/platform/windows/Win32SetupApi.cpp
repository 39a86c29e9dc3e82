// SPDX-License-Identifier: Apache-2.0
// SetupAPI and the configuration manager through their wide functions, with the fixed buffers of
// 256 characters of the enumeration (see SetupApi.h).
#include "platform/windows/Win32SetupApi.h"

#include "platform/windows/SetupApiCalls.h"
// After <windows.h>, which it needs.
#include <initguid.h>

#include <array>

#include "platform/windows/ComPortInterface.h"
#include "platform/windows/WideText.h"

namespace lorvane::platform {

namespace {

constexpr DWORD kBufferCharacters = 256;
// Only "PortName" is read: querying values is all the key is opened for, which a user without
// administrator rights may do (KEY_ALL_ACCESS would be refused to them).
constexpr REGSAM kPortNameAccess = KEY_QUERY_VALUE;
constexpr const wchar_t* kPortNameValue = L"PortName";

// One character more than the functions are told of, so a text always ends in a zero.
using Buffer = std::array<wchar_t, kBufferCharacters + 1>;

// The text up to the first zero, as UTF-8.
std::string TextOf(const Buffer& buffer) {
    return Utf8FromWide(std::wstring_view(buffer.data()));
}

HDEVINFO SetOf(void* set) {
    return static_cast<HDEVINFO>(set);
}

// The set's member at `index`; false past the end or without a set.
bool MemberAt(const SetupApiCalls& calls, void* set, std::uint32_t index, SP_DEVINFO_DATA& member) {
    member.cbSize = sizeof(member);
    return set != nullptr && calls.enumDeviceInfo(SetOf(set), index, &member);
}

}  // namespace

const SetupApiCalls& SystemSetupApiCalls() {
    static const SetupApiCalls system{
        SetupDiGetClassDevsW,  SetupDiDestroyDeviceInfoList,
        SetupDiEnumDeviceInfo, CM_Get_Parent,
        CM_Get_Device_IDW,     SetupDiGetDeviceRegistryPropertyW,
        SetupDiOpenDevRegKey,  RegQueryValueExW,
        RegCloseKey,
    };
    return system;
}

Win32SetupApi::Win32SetupApi() : calls_(SystemSetupApiCalls()) {}

Win32SetupApi::~Win32SetupApi() {
    DestroyDeviceInfoList();
}

bool Win32SetupApi::GetClassDevs() {
    DestroyDeviceInfoList();
    const HDEVINFO set = calls_.getClassDevs(&kComPortInterface, nullptr, nullptr,
                                             DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return false;
    set_ = set;
    return true;
}

void Win32SetupApi::DestroyDeviceInfoList() {
    if (set_ != nullptr)
        calls_.destroyDeviceInfoList(SetOf(set_));
    set_ = nullptr;
}

std::optional<std::uint32_t> Win32SetupApi::EnumDeviceInfo(std::uint32_t index) {
    SP_DEVINFO_DATA member{};
    if (!MemberAt(calls_, set_, index, member))
        return std::nullopt;
    return member.DevInst;
}

std::optional<std::uint32_t> Win32SetupApi::GetParent(std::uint32_t node) {
    DEVINST parent = 0;
    if (calls_.getParent(&parent, node, 0) != CR_SUCCESS)
        return std::nullopt;
    return parent;
}

std::optional<std::string> Win32SetupApi::GetDeviceId(std::uint32_t node) {
    Buffer buffer{};
    if (calls_.getDeviceId(node, buffer.data(), kBufferCharacters, 0) != CR_SUCCESS)
        return std::nullopt;
    return TextOf(buffer);
}

std::optional<std::string> Win32SetupApi::GetDeviceRegistryProperty(std::uint32_t index,
                                                                    DeviceProperty property) {
    SP_DEVINFO_DATA member{};
    if (!MemberAt(calls_, set_, index, member))
        return std::nullopt;
    Buffer buffer{};
    DWORD type = 0;
    DWORD required = 0;
    if (!calls_.getDeviceRegistryProperty(SetOf(set_), &member, static_cast<DWORD>(property), &type,
                                          reinterpret_cast<BYTE*>(buffer.data()),
                                          kBufferCharacters * sizeof(wchar_t), &required))
        return std::nullopt;
    return TextOf(buffer);
}

std::optional<std::string> Win32SetupApi::GetPortName(std::uint32_t index) {
    SP_DEVINFO_DATA member{};
    if (!MemberAt(calls_, set_, index, member))
        return std::nullopt;
    const HKEY key =
        calls_.openDevRegKey(SetOf(set_), &member, DICS_FLAG_GLOBAL, 0, DIREG_DEV, kPortNameAccess);
    if (key == INVALID_HANDLE_VALUE)
        return std::nullopt;
    Buffer buffer{};
    DWORD type = 0;
    DWORD size = kBufferCharacters * sizeof(wchar_t);
    const LONG queried = calls_.queryValue(key, kPortNameValue, nullptr, &type,
                                           reinterpret_cast<BYTE*>(buffer.data()), &size);
    calls_.closeKey(key);
    if (queried != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return TextOf(buffer);
}

}  // namespace lorvane::platform
