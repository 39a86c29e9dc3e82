// SPDX-License-Identifier: Apache-2.0
// The device tree over QTreeWidget.
#include "app/QtTreeView.h"

#include <QSignalBlocker>

#include "app/QtText.h"

namespace lorvane {

namespace {

QTreeWidgetItem* ItemOf(TreeItem item) {
    return reinterpret_cast<QTreeWidgetItem*>(item);
}

TreeItem HandleOf(QTreeWidgetItem* item) {
    return reinterpret_cast<TreeItem>(item);
}

}  // namespace

QtTreeView::QtTreeView(QTreeWidget& tree) : tree_(tree) {
    QObject::connect(&tree_, &QTreeWidget::currentItemChanged, [this] {
        if (selectionChanged_)
            selectionChanged_();
    });
}

void QtTreeView::SetSelectionChanged(std::function<void()> selectionChanged) {
    selectionChanged_ = std::move(selectionChanged);
}

void QtTreeView::DeleteAllItems() {
    // Emptying the tree leaves nothing selected; that is no selection the read command could use.
    const QSignalBlocker blocker(tree_);
    tree_.clear();
}

TreeItem QtTreeView::InsertItem(TreeItem parent, std::string_view text) {
    const QStringList columns{Utf8(text)};
    QTreeWidgetItem* item = parent == kNullTreeItem ? new QTreeWidgetItem(&tree_, columns)
                                                    : new QTreeWidgetItem(ItemOf(parent), columns);
    return HandleOf(item);
}

void QtTreeView::Expand(TreeItem item) {
    if (item != kNullTreeItem)
        ItemOf(item)->setExpanded(true);
}

void QtTreeView::SelectItem(TreeItem item) {
    QTreeWidgetItem* selected = ItemOf(item);
    tree_.setCurrentItem(selected);
    // A selected device is shown with its ports: its last port first, then the device itself, so
    // that a device at the end of a long list is not cut off below its own item.
    if (selected != nullptr && selected->isExpanded() && selected->childCount() > 0)
        tree_.scrollToItem(selected->child(selected->childCount() - 1));
    if (selected != nullptr)
        tree_.scrollToItem(selected);
}

TreeItem QtTreeView::SelectedItem() const {
    return HandleOf(tree_.currentItem());
}

TreeItem QtTreeView::PreviousSibling(TreeItem item) const {
    QTreeWidgetItem* current = ItemOf(item);
    QTreeWidgetItem* parent = current->parent();
    const int position =
        parent ? parent->indexOfChild(current) : tree_.indexOfTopLevelItem(current);
    if (position <= 0)
        return kNullTreeItem;
    return HandleOf(parent ? parent->child(position - 1) : tree_.topLevelItem(position - 1));
}

TreeItem QtTreeView::Parent(TreeItem item) const {
    return HandleOf(ItemOf(item)->parent());
}

}  // namespace lorvane
