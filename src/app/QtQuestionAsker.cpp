// SPDX-License-Identifier: Apache-2.0
// The Yes/No message box.
#include "app/QtQuestionAsker.h"

#include <QMessageBox>

#include "app/QtText.h"
#include "app/ScopedCursor.h"

namespace lorvane {

bool QtQuestionAsker::AskYesNo(std::string_view caption, std::string_view text) {
    // The question has no owner window; its lines are separated by CR LF, the label breaks at LF.
    QMessageBox box(QMessageBox::Warning, Utf8(caption), LfLines(text),
                    QMessageBox::Yes | QMessageBox::No);
    const ScopedCursor arrow(Qt::ArrowCursor);
    return box.exec() == QMessageBox::Yes;
}

void QtQuestionAsker::Tell(std::string_view caption, std::string_view text) {
    QMessageBox box(QMessageBox::Information, Utf8(caption), LfLines(text), QMessageBox::Ok);
    const ScopedCursor arrow(Qt::ArrowCursor);
    box.exec();
}

}  // namespace lorvane
