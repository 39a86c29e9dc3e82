// SPDX-License-Identifier: Apache-2.0
// Dialog units to pixels.
#include "app/DialogUnits.h"

#include <QFontMetrics>
#include <QStringList>

namespace lorvane {

namespace {

// Picks the dialogs' font, measures its base units and scales template rectangles by them into
// whole pixels.
constexpr int kDialogFontPoints = 9;
const char* const kLatinFamily = "DejaVu Sans";
const char* const kChineseFamily = "WenQuanYi Micro Hei";
const char* const kAverageWidthSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int HorizontalPixels(int units, BaseUnits base) {
    // Multiplying first loses only the final fraction: 3 units at base 7 give 21 / 4 = 5.
    return units * base.x / 4;
}

int VerticalPixels(int units, BaseUnits base) {
    return units * base.y / 8;
}

}  // namespace

QFont DialogFont() {
    QFont font;
    font.setFamilies({kLatinFamily, kChineseFamily});
    font.setPointSize(kDialogFontPoints);
    return font;
}

BaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int sampleWidth = metrics.horizontalAdvance(QString::fromLatin1(kAverageWidthSample));
    // The sample has 52 letters, so dividing by 26 gives twice the average; adding 1 before
    // halving rounds up: 390 gives 15, then 8.
    return {(sampleWidth / 26 + 1) / 2, metrics.height()};
}

QRect ToPixels(const DialogRect& rect, BaseUnits units) {
    const int left = HorizontalPixels(rect.x, units);
    const int top = VerticalPixels(rect.y, units);
    // Converting edges, not sizes, makes adjoining rectangles meet: at base 7, x 1 and width 1
    // span pixels 1 to 3.
    const int right = HorizontalPixels(rect.x + rect.width, units);
    const int bottom = VerticalPixels(rect.y + rect.height, units);
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace lorvane
