// SPDX-License-Identifier: Apache-2.0
// Which handles are in configuration mode. A handle is remembered with the identity of the file it
// has open, so a descriptor number that is closed and reused for another file is not in the mode.
#pragma once

#include "zqport.h"

namespace lorvane::sim {

void EnterConfigMode(ZQPORT_HANDLE handle);
void ExitConfigMode(ZQPORT_HANDLE handle);
bool InConfigMode(ZQPORT_HANDLE handle);

}  // namespace lorvane::sim
