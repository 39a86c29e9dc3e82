// SPDX-License-Identifier: Apache-2.0
// The toolbar's slots and their construction.
#include "app/Toolbar.h"

#include <QIcon>
#include <QToolButton>
#include <algorithm>

#include "app/QtText.h"
#include "core/form/ControlIds.h"
#include "core/form/Messages.h"

namespace lorvane {

namespace {

// Must differ from every command id, since a row holding this value becomes a separator and its
// command would lose its button.
constexpr int kSeparator = -1;
constexpr QSize kButtonSize(55, 55);
constexpr QSize kIconSize(32, 32);

struct ToolbarSlot {
    int commandId;     // kSeparator for a separator
    const char* icon;  // Qt resource path
    MessageId text;    // also the button's tooltip
};

// The rows' order is the order on screen. Separator rows leave the icon null and the text at its
// default, which is harmless because the loop moves on before it reads either.
constexpr ToolbarSlot kToolbarSlots[] = {
    {CommandIds::kRefreshDevices, ":/icons/refresh.png", MessageId::RefreshDevicesCommand},
    {kSeparator, nullptr, {}},
    {CommandIds::kLoadConfig, ":/icons/load.png", MessageId::LoadConfigCommand},
    {kSeparator, nullptr, {}},
    {CommandIds::kSaveConfig, ":/icons/save.png", MessageId::SaveConfigCommand},
    {kSeparator, nullptr, {}},
    {CommandIds::kVerifyConfig, ":/icons/verify.png", MessageId::VerifyConfigCommand},
    {CommandIds::kBackupConfig, ":/icons/backup.png", MessageId::BackupConfigCommand},
    {CommandIds::kRestoreConfig, ":/icons/restore.png", MessageId::RestoreConfigCommand},
    {kSeparator, nullptr, {}},
    {CommandIds::kDeviceManager, ":/icons/devices.png", MessageId::DeviceManagerCommand},
    {kSeparator, nullptr, {}},
    {CommandIds::kAbout, ":/icons/about.png", MessageId::AboutCommand},
    {kSeparator, nullptr, {}},
    {CommandIds::kProductionMode, ":/icons/production.png", MessageId::ProductionModeCommand},
};

}  // namespace

// The dialog owns the toolbar as its Qt parent, so the returned pointer must not outlive the
// dialog.
QToolBar* BuildToolbar(QWidget& dialog, const std::function<void(int)>& onCommand) {
    auto* toolbar = new QToolBar(&dialog);
    toolbar->setMovable(false);
    // Icon size and button style are set before the loop because each button's size hint, measured
    // there, depends on both.
    toolbar->setIconSize(kIconSize);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolbarSlot& slot : kToolbarSlots) {
        if (slot.commandId == kSeparator) {
            toolbar->addSeparator();
            continue;
        }
        const QString text = MessageString(slot.text);
        QAction* action = toolbar->addAction(QIcon(QString::fromLatin1(slot.icon)), text);
        action->setToolTip(text);
        action->setData(slot.commandId);
        // The handler copies the callback and the id, so the caller's function object may go once
        // this returns, but whatever it refers to must last as long as the actions.
        QObject::connect(action, &QAction::triggered,
                         [onCommand, id = slot.commandId] { onCommand(id); });
        // As wide as the text needs, in either language, and never narrower than the square.
        QWidget* button = toolbar->widgetForAction(action);
        // A size hint 80 wide gives an 80 x 55 button, one 40 wide gives 55 x 55. The width is
        // fixed here, so a longer text set later would not widen it.
        button->setFixedSize(std::max(kButtonSize.width(), button->sizeHint().width()),
                             kButtonSize.height());
    }
    return toolbar;
}

}  // namespace lorvane
