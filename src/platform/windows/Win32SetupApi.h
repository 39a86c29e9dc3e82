// SPDX-License-Identifier: Apache-2.0
// The SetupAPI calls of SetupApi.h on the system.
#pragma once

#include "platform/windows/SetupApi.h"

namespace lorvane::platform {

class Win32SetupApi : public SetupApi {
  public:
    Win32SetupApi() = default;
    ~Win32SetupApi() override;
    Win32SetupApi(const Win32SetupApi&) = delete;
    Win32SetupApi& operator=(const Win32SetupApi&) = delete;

    bool GetClassDevs() override;
    void DestroyDeviceInfoList() override;
    std::optional<std::uint32_t> EnumDeviceInfo(std::uint32_t index) override;
    std::optional<std::uint32_t> GetParent(std::uint32_t node) override;
    std::optional<std::string> GetDeviceId(std::uint32_t node) override;
    std::optional<std::string> GetDeviceRegistryProperty(std::uint32_t index,
                                                         DeviceProperty property) override;
    std::optional<std::string> GetPortName(std::uint32_t index) override;

  private:
    void* set_ = nullptr;  // HDEVINFO; null while no set is open
};

}  // namespace lorvane::platform
