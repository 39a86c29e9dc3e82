// SPDX-License-Identifier: Apache-2.0
// The device tree held in memory: the tests' tree and the command-line tool's. Items are numbered
// from 1 and never reused, so an item of an earlier rebuild never equals one of a later rebuild.
// A change of the selection is reported to the selection callback, as the Qt tree reports it
// through its signal.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/discovery/DeviceTreeView.h"

namespace lorvane {

class InMemoryTreeView : public DeviceTreeView {
  public:
    // Runs after every change of the selected item (normally the tree model's OnTreeSelChanged).
    void SetSelectionChanged(std::function<void()> selectionChanged);

    void DeleteAllItems() override;
    TreeItem InsertItem(TreeItem parent, std::string_view text) override;
    void Expand(TreeItem item) override;
    void SelectItem(TreeItem item) override;
    TreeItem SelectedItem() const override;
    TreeItem PreviousSibling(TreeItem item) const override;
    TreeItem Parent(TreeItem item) const override;

    // The item reached by sibling positions from the top: {0} is the first root, {0, 2} its third
    // child; kNullTreeItem when there is no such item.
    TreeItem ItemAt(std::initializer_list<std::size_t> positions) const;
    // The USB root, under which the device items stand (the rebuild inserts it first);
    // kNullTreeItem before the first rebuild.
    TreeItem UsbRoot() const;
    // Selects the item of device `device` under the USB root, or that device's port `port`;
    // false when the tree has no such item.
    bool SelectDevice(std::size_t device);
    bool SelectPort(std::size_t device, std::size_t port);

    std::vector<TreeItem> Roots() const { return roots_; }
    std::vector<TreeItem> Children(TreeItem item) const;
    std::string Text(TreeItem item) const;
    bool Expanded(TreeItem item) const;
    // One line per item in display order: two blanks of indent a level and "* " in front of the
    // selected item's text, e.g.
    // "ZOQ USB=>SerialPort\n  * QX72 FwVer:1.0\n    USB Serial (ttyUSB0)\nZOQ BLE=>SerialPort\n".
    std::string Listing() const;

  private:
    struct Item {
        TreeItem parent = kNullTreeItem;
        std::vector<TreeItem> children;
        std::string text;
        bool expanded = false;
    };

    const Item* Find(TreeItem item) const;
    const std::vector<TreeItem>& SiblingsOf(const Item& item) const;
    void AppendListing(TreeItem item, std::size_t depth, std::string& listing) const;

    std::map<TreeItem, Item> items_;
    std::vector<TreeItem> roots_;
    TreeItem selected_ = kNullTreeItem;
    TreeItem nextItem_ = 1;
    std::function<void()> selectionChanged_;
};

}  // namespace lorvane
