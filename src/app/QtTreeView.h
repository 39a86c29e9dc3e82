// SPDX-License-Identifier: Apache-2.0
// The device tree control over a QTreeWidget. An item's handle is its QTreeWidgetItem pointer;
// the item's place among its siblings is all that links it to a device.
#pragma once

#include <QTreeWidget>
#include <functional>

#include "core/discovery/DeviceTreeView.h"

namespace lorvane {

class QtTreeView : public DeviceTreeView {
  public:
    explicit QtTreeView(QTreeWidget& tree);

    // Called on every change of the current item, by the user or by SelectItem.
    void SetSelectionChanged(std::function<void()> selectionChanged);

    void DeleteAllItems() override;
    TreeItem InsertItem(TreeItem parent, std::string_view text) override;
    void Expand(TreeItem item) override;
    void SelectItem(TreeItem item) override;
    TreeItem SelectedItem() const override;
    TreeItem PreviousSibling(TreeItem item) const override;
    TreeItem Parent(TreeItem item) const override;

  private:
    QTreeWidget& tree_;
    std::function<void()> selectionChanged_;
};

}  // namespace lorvane
