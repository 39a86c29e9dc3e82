// SPDX-License-Identifier: Apache-2.0
// A cursor shown over the whole program while an object of this class lives: the wait cursor
// while the window blocks in a command, the arrow again while a command asks the user something.
#pragma once

#include <QGuiApplication>

namespace lorvane {

class ScopedCursor {
  public:
    explicit ScopedCursor(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(shape); }
    ~ScopedCursor() { QGuiApplication::restoreOverrideCursor(); }
    ScopedCursor(const ScopedCursor&) = delete;
    ScopedCursor& operator=(const ScopedCursor&) = delete;
};

}  // namespace lorvane
