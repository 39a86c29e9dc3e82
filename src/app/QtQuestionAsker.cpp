// The Yes/No message box.
#include "app/QtQuestionAsker.h"

#include <QMessageBox>

#include "app/ScopedCursor.h"

namespace lorvane {

bool QtQuestionAsker::AskYesNo(std::string_view caption, std::string_view text) {
    // The question has no owner window; its lines are separated by CR LF, the label breaks at LF.
    const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::Warning,
                    QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                    message, QMessageBox::Yes | QMessageBox::No);
    const ScopedCursor arrow(Qt::ArrowCursor);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace lorvane
