// SPDX-License-Identifier: Apache-2.0
// The About dialog's template and construction.
#include "app/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/QtText.h"
#include "core/form/Messages.h"

namespace lorvane {

namespace {

// Width and height are in the template's dialog units, like the places in the table below;
// ToPixels converts them.
constexpr int kAboutWidth = 171;
constexpr int kAboutHeight = 78;
// The icon's size is given in pixels and does not pass through ToPixels.
constexpr int kIconPixels = 32;
constexpr ControlId kIconId = 2;
constexpr ControlId kOkButtonId = 1;
constexpr ControlId kVersionId = 3;

// The version line's text holds the build's version; the dialog fills it in.
constexpr ControlTemplate kAboutControls[] = {
    {kIconId, WidgetKind::Icon, "", kNoStyle, {14, 14, 21, 20}},
    {kVersionId, WidgetKind::Label, "", kNoStyle, {42, 14, 119, 8}},
    {kNoControlId, WidgetKind::Label, "", kNoStyle, {42, 27, 125, 8}, MessageId::AboutDescription},
    {kNoControlId, WidgetKind::Label, "", kNoStyle, {42, 40, 119, 8}, MessageId::AboutPlatform},
    {kOkButtonId, WidgetKind::Button, "", kTabStop, {114, 57, 50, 14}, MessageId::OkButton},
};

}  // namespace

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* parent) : QDialog(parent) {
    setWindowTitle(MessageString(MessageId::AboutCaption));
    setFont(DialogFont());
    // Measured after setFont, since the units follow the dialog's font; the window and its
    // controls must share the same units to fit together.
    const BaseUnits units = MeasureBaseUnits(font());
    setFixedSize(ToPixels({0, 0, kAboutWidth, kAboutHeight}, units).size());
    m_controls = std::make_unique<DialogControls>(*this, kAboutControls, units);
    // Must come before FitTexts, which measures the text a label holds at that moment; the
    // template leaves this one empty.
    m_controls->Get<QLabel>(kVersionId)
        ->setText(Utf8(MessageText(MessageId::AboutVersion, {LORVANE_VERSION})));
    m_controls->FitTexts();
    // An Icon row is created as a QLabel, so Get finds it under that type.
    m_controls->Get<QLabel>(kIconId)->setPixmap(icon.pixmap(kIconPixels, kIconPixels));
    auto* ok = m_controls->Get<QPushButton>(kOkButtonId);
    // Needed for Enter to press OK, because DialogControls turns autoDefault off for its buttons.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

CAboutDlg::~CAboutDlg() = default;

}  // namespace lorvane
