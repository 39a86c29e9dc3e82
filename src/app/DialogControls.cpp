// SPDX-License-Identifier: Apache-2.0
// Building the dialog's widgets from the control table.
#include "app/DialogControls.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/DeviceTreeWidget.h"
#include "app/QtText.h"

namespace lorvane {

namespace {

bool Has(const ControlTemplate& control, ControlStyle style) {
    return (control.styles & style) != 0;
}

QWidget* CreateTree(QWidget& parent, const ControlTemplate& control) {
    auto* tree = new DeviceTreeWidget(&parent, Has(control, kTreeButtonsAndLines));
    if (Has(control, kNoHorizontalScroll))
        tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return tree;
}

QWidget* CreateEdit(QWidget& parent, const ControlTemplate& control) {
    // Without kMultiLine the read-only and scroll styles are not looked at.
    if (!Has(control, kMultiLine))
        return new QLineEdit(&parent);
    auto* pane = new QPlainTextEdit(&parent);
    pane->setReadOnly(Has(control, kReadOnly));
    // Set after setReadOnly, which changes these flags itself; the pane's text can be selected by
    // mouse and by keyboard.
    pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Has(control, kVerticalScroll) ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
    return pane;
}

// The control's text in the selected language.
QString ShownText(const ControlTemplate& control) {
    // A message takes precedence over the row's literal text; a row with neither starts empty and
    // is filled in by the dialog.
    return Utf8(control.message ? MessageTemplate(*control.message) : control.text);
}

QWidget* CreateLabel(QWidget& parent, const ControlTemplate& control) {
    auto* label = new QLabel(ShownText(control), &parent);
    // Keeps QLabel from detecting markup in a text and showing it as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* CreateWidget(QWidget& parent, const ControlTemplate& control) {
    const QString text = ShownText(control);
    switch (control.kind) {
        case WidgetKind::TreeView:
            return CreateTree(parent, control);
        case WidgetKind::Label:
        case WidgetKind::Icon:
            return CreateLabel(parent, control);
        case WidgetKind::Edit:
            return CreateEdit(parent, control);
        case WidgetKind::ComboBox:
            // A drop-down list: its items only, no edit field.
            return new QComboBox(&parent);
        case WidgetKind::CheckBox:
            return new QCheckBox(text, &parent);
        case WidgetKind::Button: {
            auto* button = new QPushButton(text, &parent);
            // Enter is the dialog's own key (it ends the dialog); no button takes it over.
            button->setAutoDefault(false);
            return button;
        }
        case WidgetKind::GroupBox:
            return new QGroupBox(text, &parent);
    }
    // Reached only by a kind without a case above. The constructor uses the result unchecked, so a
    // new WidgetKind needs its case here.
    return nullptr;
}

// FitTexts stops at this size: a 9-point font goes through 8.5, 8 and 7.5 to 7 at the least,
// because the next step would give 6.5.
constexpr qreal kSmallestFittedPoints = 7.0;
constexpr qreal kFittingStepPoints = 0.5;

bool HasFixedText(WidgetKind kind) {
    return kind == WidgetKind::Label || kind == WidgetKind::CheckBox ||
           kind == WidgetKind::ComboBox;
}

// A combo box's template height includes its drop-down list; the closed box keeps its own height.
QRect PlaceOf(const ControlTemplate& control, const QWidget& widget, BaseUnits units) {
    QRect place = ToPixels(control.place, units);
    if (control.kind == WidgetKind::ComboBox)
        place.setHeight(widget.sizeHint().height());
    return place;
}

}  // namespace

DialogControls::DialogControls(QWidget& dialog, std::span<const ControlTemplate> controls,
                               BaseUnits units) {
    for (const ControlTemplate& control : controls) {
        QWidget* widget = CreateWidget(dialog, control);
        const QRect place = PlaceOf(control, *widget, units);
        widget->setGeometry(place);
        // Keeps the place with the combo box's corrected height, as Stretch computes every later
        // geometry from it.
        placed_.push_back({widget, place, control.stretch});
        widget->setFocusPolicy(Has(control, kTabStop) ? Qt::StrongFocus : Qt::NoFocus);
        // A row without an id cannot be found later, but it is still stretched and its text
        // fitted. Ids must be unique within a template: a repeated one would replace the earlier
        // widget in the map.
        if (control.id != kNoControlId)
            widgets_[control.id] = widget;
        if (HasFixedText(control.kind))
            textControls_.push_back(widget);
    }
}

// Shrinks step by step, asking for the size hint anew after each font change. It never enlarges a
// font, so a shorter text set later keeps the smaller one. A font sized in pixels reports -1
// points and is left as it is.
void DialogControls::FitTexts() const {
    for (QWidget* widget : textControls_) {
        QFont font = widget->font();
        while (widget->sizeHint().width() > widget->width() &&
               font.pointSizeF() - kFittingStepPoints >= kSmallestFittedPoints) {
            font.setPointSizeF(font.pointSizeF() - kFittingStepPoints);
            widget->setFont(font);
        }
    }
}

void DialogControls::Stretch(QSize extra) const {
    // Halves of the extra size; "all of it" is both halves, so that panes sharing it add up.
    const auto part = [](int extraLength, int halves) {
        // With 101 extra pixels, one half is 50 and both are 101; doubling the rounded half would
        // lose a pixel.
        return halves == 2 ? extraLength : halves * (extraLength / 2);
    };
    for (const Placed& each : placed_) {
        // Qualified because inside this class the plain name Stretch means the method.
        const lorvane::Stretch& s = each.stretch;
        // Starts from the template's place and not from the current geometry, so repeated calls do
        // not add up.
        QRect place = each.place;
        // Moving keeps the size, and setting the width and height below keeps the top left corner,
        // so the two parts do not disturb each other.
        place.translate(part(extra.width(), s.moveX), part(extra.height(), s.moveY));
        place.setWidth(place.width() + part(extra.width(), s.growX));
        place.setHeight(place.height() + part(extra.height(), s.growY));
        each.widget->setGeometry(place);
    }
}

QWidget* DialogControls::Find(ControlId id) const {
    const auto found = widgets_.find(id);
    return found == widgets_.end() ? nullptr : found->second;
}

ControlId DialogControls::ControlOf(const QWidget* widget) const {
    // A null widget passes through as null, matches no entry and ends as kNoControlId.
    const auto* scrollArea =
        widget ? qobject_cast<const QAbstractScrollArea*>(widget->parent()) : nullptr;
    // Only the viewport stands for its scroll area; other children of the area are looked up as
    // themselves.
    if (scrollArea && scrollArea->viewport() == widget)
        widget = scrollArea;
    // The map is keyed by id, so finding a widget means going through its entries; a widget from a
    // row without an id is not among them.
    for (const auto& [id, own] : widgets_) {
        if (own == widget)
            return id;
    }
    return kNoControlId;
}

}  // namespace lorvane
