// SPDX-License-Identifier: Apache-2.0
// The port library as the program sees it, calling libzqport.so's functions directly: the bench
// tests' way to run the core's discovery and configuration access over the simulated chips.
#pragma once

#include <cstdint>

#include "core/discovery/PortAccess.h"
#include "zqport.h"

namespace lorvane::testing {

class LinkedZqport : public PortLibrary {
  public:
    int ZQPORT_GetChipProperty(PortHandle handle, ChipProperty& chip) override {
        return ::ZQPORT_GetChipProperty(handle, chip.data());
    }
    int ZQPORT_EnterConfigMode(PortHandle handle) override {
        return ::ZQPORT_EnterConfigMode(handle);
    }
    int ZQPORT_ReadDevConfig(PortHandle handle, std::uint32_t& length,
                             std::uint8_t* record) override {
        return ::ZQPORT_ReadDevConfig(handle, &length, record);
    }
    int ZQPORT_WriteDevConfig(PortHandle handle, std::uint32_t length,
                              const std::uint8_t* record) override {
        return ::ZQPORT_WriteDevConfig(handle, length, record);
    }
    int QX78_ReadDevConfig(PortHandle handle, ChipProperty& chip, std::uint32_t& length,
                           std::uint8_t* record) override {
        return ::QX78_ReadDevConfig(handle, chip.data(), &length, record);
    }
    int QX78_WriteDevConfig(PortHandle handle, ChipProperty& chip, std::uint32_t length,
                            const std::uint8_t* record) override {
        return ::QX78_WriteDevConfig(handle, chip.data(), length, record);
    }
    int ZQPORT_ExitConfigMode(PortHandle handle) override {
        return ::ZQPORT_ExitConfigMode(handle);
    }
};

}  // namespace lorvane::testing
