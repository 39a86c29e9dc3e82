// SPDX-License-Identifier: Apache-2.0
// The few SetupAPI and configuration-manager calls that the enumeration of serial ports makes, as
// one interface: Win32SetupApi makes them on the system; the tests answer them from recordings
// (Wine lists no serial ports of the Ports class).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lorvane::platform {

// SPDRP_HARDWAREID, SPDRP_SERVICE, SPDRP_FRIENDLYNAME.
enum class DeviceProperty : std::uint32_t { HardwareId = 1, Service = 4, FriendlyName = 12 };

class SetupApi {
  public:
    virtual ~SetupApi() = default;
    // SetupDiGetClassDevs on the COM-port interface class, present devices only
    // (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE); false when no set can be obtained.
    virtual bool GetClassDevs() = 0;
    // SetupDiDestroyDeviceInfoList on the set, when there is one.
    virtual void DestroyDeviceInfoList() = 0;
    // SetupDiEnumDeviceInfo: the device node of the set's member `index`; empty past the last.
    virtual std::optional<std::uint32_t> EnumDeviceInfo(std::uint32_t index) = 0;
    // CM_Get_Parent.
    virtual std::optional<std::uint32_t> GetParent(std::uint32_t node) = 0;
    // CM_Get_Device_ID, into a buffer of 256 characters.
    virtual std::optional<std::string> GetDeviceId(std::uint32_t node) = 0;
    // SetupDiGetDeviceRegistryProperty of member `index`, into a buffer of 256 characters; a string
    // property's text up to its first zero (the first string of a multi-string).
    virtual std::optional<std::string> GetDeviceRegistryProperty(std::uint32_t index,
                                                                 DeviceProperty property) = 0;
    // SetupDiOpenDevRegKey (global, hardware key, opened to query values only) of member `index`,
    // then RegQueryValueEx "PortName", which must be a string, then RegCloseKey.
    virtual std::optional<std::string> GetPortName(std::uint32_t index) = 0;
};

}  // namespace lorvane::platform
