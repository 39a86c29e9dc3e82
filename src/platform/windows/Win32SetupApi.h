// SPDX-License-Identifier: Apache-2.0
// The SetupAPI calls of SetupApi.h through their wide (W) functions, whose texts are UTF-16 on
// every system whatever its code page, handed on as UTF-8.
#pragma once

#include "platform/windows/SetupApi.h"

namespace lorvane::platform {

struct SetupApiCalls;  // see SetupApiCalls.h

class Win32SetupApi : public SetupApi {
  public:
    // The system's functions.
    Win32SetupApi();
    // The functions of `calls`, which outlives this object.
    explicit Win32SetupApi(const SetupApiCalls& calls) : calls_(calls) {}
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
    const SetupApiCalls& calls_;
    void* set_ = nullptr;  // HDEVINFO; null while no set is open
};

}  // namespace lorvane::platform
