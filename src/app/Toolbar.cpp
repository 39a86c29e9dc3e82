// The toolbar's slots and their construction.
#include "app/Toolbar.h"

#include <QIcon>
#include <QToolButton>

#include "core/form/ControlIds.h"

namespace lorvane {

namespace {

constexpr int kSeparator = -1;
constexpr QSize kButtonSize(55, 55);
constexpr QSize kIconSize(32, 32);

struct ToolbarSlot {
    int commandId;     // kSeparator for a separator
    const char* icon;  // Qt resource path
    const char* text;  // UTF-8; also the button's tooltip
};

constexpr ToolbarSlot kToolbarSlots[] = {
    {CommandIds::kRefreshDevices, ":/icons/refresh.png", "刷新设备"},
    {kSeparator, nullptr, nullptr},
    {CommandIds::kLoadConfig, ":/icons/load.png", "加载配置"},
    {kSeparator, nullptr, nullptr},
    {CommandIds::kSaveConfig, ":/icons/save.png", "保存配置"},
    {kSeparator, nullptr, nullptr},
    {CommandIds::kDeviceManager, ":/icons/devices.png", "设备管理"},
    {kSeparator, nullptr, nullptr},
    {CommandIds::kAbout, ":/icons/about.png", "关于"},
    {kSeparator, nullptr, nullptr},
    {CommandIds::kProductionMode, ":/icons/production.png", "生产模式"},
};

}  // namespace

QToolBar* BuildToolbar(QWidget& dialog, const std::function<void(int)>& onCommand) {
    auto* toolbar = new QToolBar(&dialog);
    toolbar->setMovable(false);
    toolbar->setIconSize(kIconSize);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolbarSlot& slot : kToolbarSlots) {
        if (slot.commandId == kSeparator) {
            toolbar->addSeparator();
            continue;
        }
        const QString text = QString::fromUtf8(slot.text);
        QAction* action = toolbar->addAction(QIcon(QString::fromLatin1(slot.icon)), text);
        action->setToolTip(text);
        action->setData(slot.commandId);
        QObject::connect(action, &QAction::triggered,
                         [onCommand, id = slot.commandId] { onCommand(id); });
        toolbar->widgetForAction(action)->setFixedSize(kButtonSize);
    }
    return toolbar;
}

}  // namespace lorvane
