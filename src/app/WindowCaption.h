// SPDX-License-Identifier: Apache-2.0
// The caption of the program's windows: on a simulated bench it says so and names the bench's
// folder, so that a picture of the window never passes for real hardware.
#pragma once

#include <QString>

#include "platform/Backend.h"

namespace lorvane {

// `caption` on the real system; "caption — 模拟台 DIR" on a bench (in the selected language).
QString WindowCaption(const QString& caption, platform::Backend& backend);

}  // namespace lorvane
