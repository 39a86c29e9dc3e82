// SPDX-License-Identifier: Apache-2.0
// The Windows functions that Win32SetupApi calls, as a table of function pointers: the system's own
// by default, recordings in the tests, which see the arguments (the registry access asked for, the
// buffer sizes) as the system would.
#pragma once

#include <windows.h>
// After <windows.h>, which they need.
#include <cfgmgr32.h>
#include <setupapi.h>

namespace lorvane::platform {

struct SetupApiCalls {
    decltype(&::SetupDiGetClassDevsW) getClassDevs;
    decltype(&::SetupDiDestroyDeviceInfoList) destroyDeviceInfoList;
    decltype(&::SetupDiEnumDeviceInfo) enumDeviceInfo;
    decltype(&::CM_Get_Parent) getParent;
    decltype(&::CM_Get_Device_IDW) getDeviceId;
    decltype(&::SetupDiGetDeviceRegistryPropertyW) getDeviceRegistryProperty;
    decltype(&::SetupDiOpenDevRegKey) openDevRegKey;
    decltype(&::RegQueryValueExW) queryValue;
    decltype(&::RegCloseKey) closeKey;
};

// The functions of setupapi.dll, cfgmgr32.dll and advapi32.dll.
const SetupApiCalls& SystemSetupApiCalls();

}  // namespace lorvane::platform
