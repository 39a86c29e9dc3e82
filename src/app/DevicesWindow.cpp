// SPDX-License-Identifier: Apache-2.0
// Listing the system's USB devices and serial ports.
#include "app/DevicesWindow.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "core/form/Messages.h"

namespace lorvane {

namespace {

// A device's row fills the first three columns and the driver; a port's row its friendly name,
// its port name and its driver.
enum Column { kNameColumn, kManufacturerColumn, kInstanceIdColumn, kPortColumn, kDriverColumn };
constexpr MessageId kColumnTitles[] = {
    MessageId::DevicesDeviceColumn, MessageId::DevicesManufacturerColumn,
    MessageId::DevicesInstanceIdColumn, MessageId::DevicesPortColumn,
    MessageId::DevicesDriverColumn};
const char* const kDriverSeparator = ", ";

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

void AddPort(QTreeWidgetItem* parent, const platform::SystemPort& port) {
    auto* item = new QTreeWidgetItem(parent);
    item->setText(kNameColumn, Text(port.friendlyName));
    item->setText(kPortColumn, Text(port.name));
    item->setText(kDriverColumn, Text(port.driver));
}

}  // namespace

DevicesWindow::DevicesWindow(platform::Backend& backend, QWidget* parent)
    : QDialog(parent), backend_(backend), list_(new QTreeWidget(this)) {
    setWindowTitle(MessageString(MessageId::DevicesCaption));
    QStringList titles;
    for (const MessageId title : kColumnTitles)
        titles << MessageString(title);
    list_->setHeaderLabels(titles);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    resize(900, 420);
}

void DevicesWindow::Reload() {
    list_->clear();
    const platform::SystemDevices system = backend_.ListSystemDevices();
    for (const platform::SystemUsbDevice& device : system.usbDevices) {
        auto* item = new QTreeWidgetItem(list_);
        QString name = device.product.empty() ? MessageString(MessageId::UnknownUsbDevice)
                                              : Text(device.product);
        // A device the system does not use says why beside its name.
        if (!device.problem.empty())
            name += QStringLiteral(" — ") + Text(device.problem);
        item->setText(kNameColumn, name);
        item->setText(kManufacturerColumn, Text(device.manufacturer));
        item->setText(kInstanceIdColumn, Text(device.instanceId));
        QStringList drivers;
        for (const std::string& driver : device.drivers)
            drivers << Text(driver);
        item->setText(kDriverColumn, drivers.join(QString::fromUtf8(kDriverSeparator)));
        for (const platform::SystemPort& port : device.ports)
            AddPort(item, port);
    }
    if (!system.otherPorts.empty()) {
        auto* group = new QTreeWidgetItem(list_, {MessageString(MessageId::OtherSerialPorts)});
        for (const platform::SystemPort& port : system.otherPorts)
            AddPort(group, port);
    }
    list_->expandAll();
}

}  // namespace lorvane
