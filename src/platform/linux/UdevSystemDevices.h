// SPDX-License-Identifier: Apache-2.0
// The system's devices for the Devices window, read from libudev: every USB device except hubs,
// each with the serial ports below it, and the serial ports that no USB device carries but that
// have a real device behind them (an on-board UART).
#pragma once

#include "platform/SystemDevices.h"

namespace lorvane::platform {

// Empty when udev cannot be read.
SystemDevices ListUdevSystemDevices();

}  // namespace lorvane::platform
