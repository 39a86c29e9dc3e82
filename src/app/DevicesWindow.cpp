// SPDX-License-Identifier: Apache-2.0
// Listing the system's USB devices and serial ports.
#include "app/DevicesWindow.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "core/form/Messages.h"
#include "platform/SystemDeviceRows.h"

namespace lorvane {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// The list has its columns but no rows until Reload is called. Qt's parent ownership deletes the
// list and the layout with the window; the backend is only referenced and must outlive it.
DevicesWindow::DevicesWindow(platform::Backend& backend, QWidget* parent)
    : QDialog(parent), backend_(backend), list_(new QTreeWidget(this)) {
    setWindowTitle(MessageString(MessageId::DevicesCaption));
    QStringList titles;
    for (const MessageId title : platform::kSystemDeviceColumnTitles)
        titles << MessageString(title);
    list_->setHeaderLabels(titles);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    resize(900, 420);
}

void DevicesWindow::Reload() {
    list_->clear();
    // The latest row that is no port. Rows in the order device, port, port, device give two
    // top-level items, the first with two children; a port that comes before any device becomes a
    // top-level item itself.
    QTreeWidgetItem* device = nullptr;
    for (const platform::SystemDeviceRow& row :
         platform::SystemDeviceRows(backend_.ListSystemDevices())) {
        auto* item = row.port && device ? new QTreeWidgetItem(device) : new QTreeWidgetItem(list_);
        if (!row.port)
            device = item;
        for (std::size_t column = 0; column < row.texts.size(); ++column)
            item->setText(static_cast<int>(column), Text(row.texts[column]));
    }
    // Items start collapsed, so this comes after all of them are in.
    list_->expandAll();
}

}  // namespace lorvane
