// SPDX-License-Identifier: Apache-2.0
// A Win32 HANDLE as the core's PortHandle and back. Windows keeps the values of kernel handles
// within 32 bits, also in 64-bit processes, so that 32- and 64-bit programs can share them: the
// value is cut to an int and sign-extended back, and INVALID_HANDLE_VALUE is kInvalidPortHandle
// (-1) both ways.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/discovery/PortAccess.h"

namespace lorvane::platform {

inline PortHandle ToPortHandle(HANDLE handle) {
    return static_cast<PortHandle>(reinterpret_cast<std::intptr_t>(handle));
}

inline HANDLE ToWin32Handle(PortHandle handle) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}

}  // namespace lorvane::platform
