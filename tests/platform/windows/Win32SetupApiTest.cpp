// SPDX-License-Identifier: Apache-2.0
// Win32SetupApi over recorded Windows functions: the wide functions' UTF-16 texts handed on as
// UTF-8 (a localised friendly name), the buffer sizes in bytes, and the registry key of a port
// opened to query values only, as a user without administrator rights may, and always closed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/windows/SetupApiCalls.h"
#include "platform/windows/Win32SetupApi.h"

namespace lorvane {
namespace {

// The recorded system: one set of two ports of a dual chip, and what the program asked of it.
struct RecordedSystem {
    struct Port {
        DEVINST node;
        std::wstring friendlyName;
        std::wstring portName;
        DWORD portNameType;
    };
    std::vector<Port> ports;
    std::map<DEVINST, std::wstring> deviceIds;
    std::vector<REGSAM> keyAccess;  // each SetupDiOpenDevRegKey's samDesired
    int openKeys = 0;
    bool setOpen = false;
};

RecordedSystem* g_system = nullptr;
const HDEVINFO kSet = reinterpret_cast<HDEVINFO>(0x5E7);

// A key's handle is the member's index plus one.
HKEY KeyOf(DWORD index) {
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(index + 1));
}

// Copies `text` and its zero into `buffer` of `bytes`; false when it does not fit.
bool CopyOut(const std::wstring& text, void* buffer, DWORD bytes) {
    const DWORD needed = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    if (needed > bytes)
        return false;
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(buffer));
    return true;
}

HDEVINFO WINAPI GetClassDevs(const GUID*, PCWSTR, HWND, DWORD) {
    g_system->setOpen = true;
    return kSet;
}
BOOL WINAPI DestroyDeviceInfoList(HDEVINFO set) {
    if (set == kSet)
        g_system->setOpen = false;
    return TRUE;
}
BOOL WINAPI EnumDeviceInfo(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA member) {
    if (set != kSet || index >= g_system->ports.size() || member->cbSize != sizeof(*member))
        return FALSE;
    member->DevInst = g_system->ports[index].node;
    return TRUE;
}
CONFIGRET WINAPI GetParent(PDEVINST parent, DEVINST, ULONG) {
    *parent = 1;
    return CR_SUCCESS;
}
CONFIGRET WINAPI GetDeviceId(DEVINST node, PWSTR buffer, ULONG characters, ULONG) {
    const auto id = g_system->deviceIds.find(node);
    if (id == g_system->deviceIds.end())
        return CR_NO_SUCH_DEVNODE;
    return CopyOut(id->second, buffer, characters * sizeof(wchar_t)) ? CR_SUCCESS : CR_BUFFER_SMALL;
}
BOOL WINAPI GetDeviceRegistryProperty(HDEVINFO, PSP_DEVINFO_DATA member, DWORD property,
                                      PDWORD type, PBYTE buffer, DWORD bytes, PDWORD) {
    for (const RecordedSystem::Port& port : g_system->ports) {
        if (port.node == member->DevInst && property == SPDRP_FRIENDLYNAME) {
            *type = REG_SZ;
            return CopyOut(port.friendlyName, buffer, bytes);
        }
    }
    return FALSE;
}
HKEY WINAPI OpenDevRegKey(HDEVINFO, PSP_DEVINFO_DATA member, DWORD scope, DWORD, DWORD keyType,
                          REGSAM access) {
    g_system->keyAccess.push_back(access);
    for (DWORD index = 0; index < g_system->ports.size(); ++index) {
        if (g_system->ports[index].node == member->DevInst && scope == DICS_FLAG_GLOBAL &&
            keyType == DIREG_DEV) {
            ++g_system->openKeys;
            return KeyOf(index);
        }
    }
    return static_cast<HKEY>(INVALID_HANDLE_VALUE);
}
LSTATUS WINAPI QueryValue(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data,
                          LPDWORD bytes) {
    const RecordedSystem::Port& port = g_system->ports.at(reinterpret_cast<ULONG_PTR>(key) - 1);
    if (std::wstring(name) != L"PortName")
        return ERROR_FILE_NOT_FOUND;
    *type = port.portNameType;
    return CopyOut(port.portName, data, *bytes) ? ERROR_SUCCESS : ERROR_MORE_DATA;
}
LSTATUS WINAPI CloseKey(HKEY) {
    --g_system->openKeys;
    return ERROR_SUCCESS;
}

constexpr platform::SetupApiCalls kRecordedCalls{
    GetClassDevs, DestroyDeviceInfoList,     EnumDeviceInfo, GetParent,
    GetDeviceId,  GetDeviceRegistryProperty, OpenDevRegKey,  QueryValue,
    CloseKey};

class Win32SetupApiTest : public ::testing::Test {
  protected:
    void SetUp() override { g_system = &system; }
    void TearDown() override { g_system = nullptr; }

    RecordedSystem system{
        .ports = {{11, L"USB 双串口 (COM3)", L"COM3", REG_SZ},
                  {12, L"Ünïcode Serial Port (COM10)", L"COM10", REG_SZ},
                  {13, L"Port with a number (COM11)", L"COM11", REG_DWORD}},
        .deviceIds = {{1, L"USB\\VID_5E2B&PID_7562\\序列号7"}},
        .keyAccess = {},
        .openKeys = 0,
        .setOpen = false,
    };
};

TEST_F(Win32SetupApiTest, HandsTheWideTextsOnAsUtf8) {
    platform::Win32SetupApi api(kRecordedCalls);
    ASSERT_TRUE(api.GetClassDevs());
    EXPECT_EQ(api.EnumDeviceInfo(0), 11u);
    EXPECT_EQ(api.GetDeviceRegistryProperty(0, platform::DeviceProperty::FriendlyName),
              "USB 双串口 (COM3)");
    EXPECT_EQ(api.GetDeviceRegistryProperty(1, platform::DeviceProperty::FriendlyName),
              "Ünïcode Serial Port (COM10)");
    EXPECT_EQ(api.GetDeviceRegistryProperty(0, platform::DeviceProperty::Service), std::nullopt);
    EXPECT_EQ(api.GetDeviceId(*api.GetParent(11)), "USB\\VID_5E2B&PID_7562\\序列号7");
    EXPECT_EQ(api.EnumDeviceInfo(3), std::nullopt);
    api.DestroyDeviceInfoList();
    EXPECT_FALSE(system.setOpen);
}

TEST_F(Win32SetupApiTest, OpensEachPortsKeyToQueryValuesOnlyAndClosesIt) {
    platform::Win32SetupApi api(kRecordedCalls);
    ASSERT_TRUE(api.GetClassDevs());
    EXPECT_EQ(api.GetPortName(0), "COM3");
    EXPECT_EQ(api.GetPortName(1), "COM10");
    // A port name that is no string names no port.
    EXPECT_EQ(api.GetPortName(2), std::nullopt);
    EXPECT_EQ(system.keyAccess, std::vector<REGSAM>(3, KEY_QUERY_VALUE));
    EXPECT_EQ(system.openKeys, 0);
}

}  // namespace
}  // namespace lorvane
