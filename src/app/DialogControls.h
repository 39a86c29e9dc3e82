// SPDX-License-Identifier: Apache-2.0
// The main dialog's widgets created from its template, found by control id.
#pragma once

#include <QWidget>
#include <map>
#include <vector>

#include "app/DialogTemplate.h"
#include "app/DialogUnits.h"

namespace lorvane {

class DialogControls {
  public:
    // Creates one widget per template row as a child of `dialog`, placed in pixels, in the
    // template's order (which makes it the tab order).
    DialogControls(QWidget& dialog, std::span<const ControlTemplate> controls, BaseUnits units);

    // The boxes of the templates were measured for a narrower font than ours: a label, check box
    // or combo box whose text does not fit its box gets a smaller font, down to 7 points. Called
    // once the texts and items are in.
    void FitTexts() const;

    // Places every widget for a window that is `extra` larger than its template, as each
    // template row's stretch says; a zero `extra` is the template's own placement.
    void Stretch(QSize extra) const;

    // The control's own widget; null for an unknown id.
    QWidget* Find(ControlId id) const;
    template <class Widget>
    Widget* Get(ControlId id) const {
        return qobject_cast<Widget*>(Find(id));
    }

    // The control a widget belongs to as its own window: the widget itself, or the scroll area
    // whose viewport it is (a text pane is one control, its viewport an inner part of it).
    // kNoControlId for any other widget, also for the inner line edit of a combo box.
    ControlId ControlOf(const QWidget* widget) const;

  private:
    struct Placed {
        QWidget* widget;
        QRect place;  // in pixels, at the template's size
        lorvane::Stretch stretch;
    };

    std::vector<Placed> placed_;
    std::map<ControlId, QWidget*> widgets_;
    // Every label, check box and combo box, named by an id or not.
    std::vector<QWidget*> textControls_;
};

}  // namespace lorvane
