// SPDX-License-Identifier: Apache-2.0
// The COM-port device interface class {86E0D1E0-8089-11D0-9CE4-08003E301F73}
// (GUID_DEVINTERFACE_COMPORT): the serial ports SetupAPI lists, and whose arrivals the window is
// told of.
#pragma once

#include <windows.h>

namespace lorvane::platform {

inline constexpr GUID kComPortInterface = {
    0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

}  // namespace lorvane::platform
