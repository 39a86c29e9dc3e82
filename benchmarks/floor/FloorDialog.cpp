// SPDX-License-Identifier: Apache-2.0
// lorvane-floor-dialog DEVICES SCREENSHOT.png [WIDTH HEIGHT]
//
// The floor of the window figure: a bare Qt 6 dialog with the main dialog's widgets (the same
// control table, font, toolbar and icons), a tree of DEVICES devices of two ports each and fixed
// texts in the form, shown and grabbed into a PNG file the way `lorvane --screenshot` does, with
// no device access and no configuration logic. WIDTH and HEIGHT: the size in pixels the window
// starts with (its panes grown to show a whole record's dump and the longest field help), so that
// the floor shows and saves a picture of the same size; without them, the dialog template's size.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

#include "app/DialogTemplate.h"
#include "app/DialogUnits.h"
#include "app/Toolbar.h"

namespace {

using lorvane::ControlTemplate;
using lorvane::WidgetKind;

QWidget* CreateWidget(const ControlTemplate& control, QDialog& dialog, int devices) {
    const QString text = QString::fromUtf8(control.text.data(), qsizetype(control.text.size()));
    switch (control.kind) {
        case WidgetKind::TreeView: {
            auto* tree = new QTreeWidget(&dialog);
            tree->setHeaderHidden(true);
            auto* root = new QTreeWidgetItem(tree, {QStringLiteral("ZOQ USB=>SerialPort")});
            for (int device = 0; device < devices; ++device) {
                auto* item = new QTreeWidgetItem(root, {QStringLiteral("QX62 FwVer:6.2")});
                for (int port = 0; port < 2; ++port)
                    new QTreeWidgetItem(
                        item,
                        {QStringLiteral("USB Dual Serial (ttyUSB%1)").arg(device * 2 + port)});
            }
            tree->expandAll();
            return tree;
        }
        case WidgetKind::Label:
            return new QLabel(text, &dialog);
        case WidgetKind::Icon: {
            auto* icon = new QLabel(&dialog);
            icon->setPixmap(QIcon(QStringLiteral(":/icons/lorvane.png")).pixmap(32, 32));
            return icon;
        }
        case WidgetKind::Edit:
            if (control.styles & lorvane::kMultiLine)
                return new QPlainTextEdit(QStringLiteral("00 01 02 03 04 05 06 07"), &dialog);
            return new QLineEdit(QStringLiteral("5E2B"), &dialog);
        case WidgetKind::ComboBox: {
            auto* combo = new QComboBox(&dialog);
            combo->addItems({QStringLiteral("Bus"), QStringLiteral("Self")});
            return combo;
        }
        case WidgetKind::CheckBox: {
            auto* check = new QCheckBox(text, &dialog);
            check->setChecked(true);
            return check;
        }
        case WidgetKind::Button:
            return new QPushButton(text, &dialog);
        case WidgetKind::GroupBox:
            return new QGroupBox(text, &dialog);
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3 && argc != 5)
        return 2;
    const int devices = QString::fromLocal8Bit(argv[1]).toInt();
    QDialog dialog;
    dialog.setWindowIcon(QIcon(QStringLiteral(":/icons/lorvane.png")));
    dialog.setFont(lorvane::DialogFont());
    const lorvane::BaseUnits units = lorvane::MeasureBaseUnits(dialog.font());
    QSize size =
        lorvane::ToPixels({0, 0, lorvane::kMainDialogWidth, lorvane::kMainDialogHeight}, units)
            .size();
    if (argc == 5)
        size =
            QSize(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());
    dialog.resize(size);
    lorvane::BuildToolbar(dialog, [](int) {});
    for (const ControlTemplate& control : lorvane::MainDialogControls()) {
        if (QWidget* widget = CreateWidget(control, dialog, devices))
            widget->setGeometry(lorvane::ToPixels(control.place, units));
    }
    dialog.show();
    QApplication::processEvents();
    return dialog.grab().save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
