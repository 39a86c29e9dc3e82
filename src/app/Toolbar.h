// SPDX-License-Identifier: Apache-2.0
// The main dialog's toolbar: its commands with their icons and texts, in groups between separators,
// as 55 x 55 buttons with 32 x 32 icons and the text under the icon.
#pragma once

#include <QToolBar>
#include <functional>

namespace lorvane {

// Builds the toolbar as a child of `dialog`; a click on a button calls `onCommand` with its
// command id.
QToolBar* BuildToolbar(QWidget& dialog, const std::function<void(int)>& onCommand);

}  // namespace lorvane
