// SPDX-License-Identifier: Apache-2.0
// The form over Qt widgets.
#include "app/QtForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/QtText.h"

namespace lorvane {

namespace {

// The edit's validator binds what the user types; QLineEdit consults it on setText too, so it is
// taken off while the program puts its text in, which is never cut.
void SetEditText(QLineEdit& edit, std::string_view latin1) {
    const QValidator* validator = edit.validator();
    // Taking the validator off does not delete it, as QLineEdit does not own it, so the saved
    // pointer can be put back below.
    edit.setValidator(nullptr);
    edit.setText(QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())));
    edit.setValidator(validator);
}

}  // namespace

// Only a reference is kept, so the controls must outlive the form.
QtForm::QtForm(const DialogControls& controls) : controls_(controls) {}

std::string QtForm::Text(ControlId id) const {
    // An edit gives one byte a character, the other kinds UTF-8: "é" is E9 from an edit but C3 A9
    // from a label.
    if (auto* edit = controls_.Get<QLineEdit>(id))
        return edit->text().toLatin1().toStdString();
    if (auto* pane = controls_.Get<QPlainTextEdit>(id))
        return CrLfLines(pane->toPlainText());
    if (auto* label = controls_.Get<QLabel>(id))
        return label->text().toStdString();
    if (auto* button = controls_.Get<QAbstractButton>(id))
        return button->text().toStdString();
    // An id that matches none of the four kinds reads as empty, just like an empty control.
    return {};
}

void QtForm::SetText(ControlId id, std::string_view text) {
    if (auto* edit = controls_.Get<QLineEdit>(id))
        SetEditText(*edit, text);
    else if (auto* pane = controls_.Get<QPlainTextEdit>(id))
        pane->setPlainText(LfLines(text));
    else if (auto* label = controls_.Get<QLabel>(id))
        label->setText(Utf8(text));
    else if (auto* button = controls_.Get<QAbstractButton>(id))
        button->setText(Utf8(text));
}

bool QtForm::Checked(ControlId id) const {
    const auto* box = controls_.Get<QAbstractButton>(id);
    return box && box->isChecked();
}

// Signals are not blocked, so a change of state here emits toggled as a user's click would.
void QtForm::SetChecked(ControlId id, bool checked) {
    if (auto* box = controls_.Get<QAbstractButton>(id))
        box->setChecked(checked);
}

bool QtForm::Enabled(ControlId id) const {
    const QWidget* widget = controls_.Find(id);
    // Qt also reports a widget as disabled while its parent is, so this can be false right after
    // SetEnabled(id, true).
    return widget && widget->isEnabled();
}

void QtForm::SetEnabled(ControlId id, bool enabled) {
    if (QWidget* widget = controls_.Find(id))
        widget->setEnabled(enabled);
}

int QtForm::ComboSelection(ControlId id) const {
    const auto* combo = controls_.Get<QComboBox>(id);
    // Qt's own index for no selection is -1 too, so a missing combo box and one with nothing
    // selected look alike.
    return combo ? combo->currentIndex() : -1;
}

void QtForm::SetComboSelection(ControlId id, int index) {
    if (auto* combo = controls_.Get<QComboBox>(id))
        combo->setCurrentIndex(index);
}

}  // namespace lorvane
