// SPDX-License-Identifier: Apache-2.0
// Choosing and showing the field help.
#include "app/FieldHelpFilter.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>

#include "core/form/FieldHelpTexts.h"

namespace lorvane {

namespace {

bool IsLeftButton(const QEvent& event, QEvent::Type type) {
    return event.type() == type &&
           static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
}

// A key release, a left-button release, or a left press on a combo box itself (its drop-down
// arrow): that press opens the list, which takes the release, so the combo box never sees one.
bool IsHelpEvent(const QObject& receiver, const QEvent& event) {
    if (event.type() == QEvent::KeyRelease || IsLeftButton(event, QEvent::MouseButtonRelease))
        return true;
    return IsLeftButton(event, QEvent::MouseButtonPress) &&
           qobject_cast<const QComboBox*>(&receiver);
}

}  // namespace

FieldHelpFilter::FieldHelpFilter(QWidget& dialog, const DialogControls& controls,
                                 FormControls& form)
    : dialog_(dialog), controls_(controls), form_(form) {}

bool FieldHelpFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched->isWidgetType() && IsHelpEvent(*watched, *event)) {
        auto* receiver = static_cast<QWidget*>(watched);
        if (receiver->window() == &dialog_ &&
            IsFirstReceiver(receiver, static_cast<const QInputEvent&>(*event)))
            ShowHelpFor(receiver);
    }
    return QObject::eventFilter(watched, event);
}

// Qt offers a release that a widget leaves unaccepted to its parents in turn, and this filter sees
// every offer. Only the first receiver counts: the widget the user clicked or typed into. A later
// offer is the same release (same type and time stamp) reaching an ancestor of that widget.
bool FieldHelpFilter::IsFirstReceiver(QWidget* receiver, const QInputEvent& event) {
    const bool passedOn = lastReceiver_ && event.type() == lastType_ &&
                          event.timestamp() == lastTimestamp_ &&
                          receiver->isAncestorOf(lastReceiver_);
    if (passedOn)
        return false;
    lastReceiver_ = receiver;
    lastType_ = event.type();
    lastTimestamp_ = event.timestamp();
    return true;
}

void FieldHelpFilter::ShowHelpFor(const QWidget* receiver) {
    if (const std::optional<std::string_view> text =
            FieldHelpPaneText(controls_.ControlOf(receiver), systemLanguageId))
        form_.SetText(ControlIds::kHelpPane, *text);
}

}  // namespace lorvane
