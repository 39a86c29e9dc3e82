// Listing the system's USB serial devices and ports.
#include "app/DevicesWindow.h"

#include <QHeaderView>
#include <QMap>
#include <QVBoxLayout>

namespace lorvane {

namespace {

const char* const kDevicesCaption = "设备管理";
const char* const kColumnTitles[] = {"USB设备 / 串口", "端口", "驱动"};
const char* const kUnknownDevice = "(未知USB设备)";
// No system lists this many serial ports; the bound keeps a faulty source from looping forever.
constexpr std::size_t kMaxCandidates = 1024;

QString Text(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

}  // namespace

DevicesWindow::DevicesWindow(CandidateSource& candidates, QWidget* parent)
    : QDialog(parent), candidates_(candidates), list_(new QTreeWidget(this)) {
    setWindowTitle(QString::fromUtf8(kDevicesCaption));
    QStringList titles;
    for (const char* title : kColumnTitles)
        titles << QString::fromUtf8(title);
    list_->setHeaderLabels(titles);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    resize(640, 360);
}

void DevicesWindow::Reload() {
    list_->clear();
    if (!candidates_.OpenSet())
        return;
    QMap<QString, QTreeWidgetItem*> devices;
    for (std::size_t index = 0; index < kMaxCandidates; ++index) {
        const std::optional<DevNode> node = candidates_.CandidateNode(index);
        if (!node)
            break;
        const std::optional<DevNode> parent = candidates_.ParentNode(*node);
        QString device = parent ? Text(candidates_.InstanceId(*parent)) : QString();
        if (device.isEmpty())
            device = QString::fromUtf8(kUnknownDevice);
        QTreeWidgetItem*& deviceItem = devices[device];
        if (!deviceItem)
            deviceItem = new QTreeWidgetItem(list_, {device});
        new QTreeWidgetItem(
            deviceItem, {Text(candidates_.FriendlyName(index)), Text(candidates_.PortName(index)),
                         Text(candidates_.ServiceName(index))});
    }
    candidates_.CloseSet();
    list_->expandAll();
}

}  // namespace lorvane
