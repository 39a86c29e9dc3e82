// SPDX-License-Identifier: Apache-2.0
// The field help: an event filter on the application that sees every left-button release and key
// release addressed to the main dialog or one of its controls (and a left press on a combo box's
// drop-down arrow, whose release the opened list takes), and shows the help of the control the
// user released on in the help pane. It never consumes an event.
#pragma once

#include <cstdint>

#include <QInputEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "app/DialogControls.h"
#include "core/form/FormControls.h"

namespace lorvane {

class FieldHelpFilter : public QObject {
    Q_OBJECT

  public:
    FieldHelpFilter(QWidget& dialog, const DialogControls& controls, FormControls& form);

    // The system's language id, which chooses the texts' language.
    std::uint16_t systemLanguageId = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool IsFirstReceiver(QWidget* receiver, const QInputEvent& event);
    void ShowHelpFor(const QWidget* receiver);

    QWidget& dialog_;
    const DialogControls& controls_;
    FormControls& form_;
    QPointer<QWidget> lastReceiver_;
    QEvent::Type lastType_ = QEvent::None;
    quint64 lastTimestamp_ = 0;
};

}  // namespace lorvane
