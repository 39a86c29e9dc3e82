// SPDX-License-Identifier: Apache-2.0
// Dialog units: the font-relative measure in which the dialog templates place their controls.
// One horizontal unit is a quarter of the font's average character width, one vertical unit an
// eighth of its height.
#pragma once

#include <QFont>
#include <QRect>

namespace lorvane {

struct DialogRect {
    int x;
    int y;
    int width;
    int height;
};

struct BaseUnits {
    int x;
    int y;
};

// The dialogs' font: 9-point DejaVu Sans, with WenQuanYi Micro Hei for the Chinese glyphs.
QFont DialogFont();

// baseX = (advance of "A".."Z" "a".."z" / 26 + 1) / 2, baseY = the font's height.
BaseUnits MeasureBaseUnits(const QFont& font);

// Pixels of a dialog-unit rectangle: its edges converted as x * baseX / 4 and y * baseY / 8.
QRect ToPixels(const DialogRect& rect, BaseUnits units);

}  // namespace lorvane
