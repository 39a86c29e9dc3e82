// SPDX-License-Identifier: Apache-2.0
// QFileDialog in save and in open mode.
#include "app/QtFileChooser.h"

#include <QFile>
#include <QFileDialog>

#include "app/QtText.h"
#include "app/ScopedCursor.h"

namespace lorvane {

namespace {

// "Config Files (*.cfg)"
QString FileFilter(std::string_view extension) {
    return Utf8(FileFilterName(extension)) + QStringLiteral(" (*.") + Utf8(extension) +
           QStringLiteral(")");
}

// The proposed name comes from the chip (UTF-8, as the core gives it); it is offered as a file
// name in the dialog's folder, never as a path, so a separator in it cannot lead the dialog
// elsewhere.
QString ProposedFileName(std::string_view chipName) {
    return Utf8(chipName).replace(QLatin1Char('/'), QLatin1Char('_'));
}

std::optional<std::filesystem::path> RunFileDialog(QFileDialog& dialog) {
    const ScopedCursor arrow(Qt::ArrowCursor);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(
        QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString());
}

}  // namespace

QtFileChooser::QtFileChooser(QWidget& owner) : owner_(owner) {}

std::optional<std::filesystem::path> QtFileChooser::ChooseSaveFile(
    std::string_view proposedName, std::string_view defaultExtension) {
    QFileDialog dialog(&owner_, QString(), QString(), FileFilter(defaultExtension));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(Utf8(defaultExtension));
    dialog.selectFile(ProposedFileName(proposedName));
    return RunFileDialog(dialog);
}

std::optional<std::filesystem::path> QtFileChooser::ChooseOpenFile(
    std::string_view defaultExtension) {
    QFileDialog dialog(&owner_, QString(), QString(), FileFilter(defaultExtension));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(Utf8(defaultExtension));
    return RunFileDialog(dialog);
}

}  // namespace lorvane
