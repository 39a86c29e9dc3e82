// SPDX-License-Identifier: Apache-2.0
// The device tree control as the tree model drives it. The Qt dialog implements it over its tree
// widget; InMemoryTreeView implements it for tests and the command-line tool.
#pragma once

#include <cstdint>
#include <string_view>

namespace lorvane {

using TreeItem = std::uintptr_t;
inline constexpr TreeItem kNullTreeItem = 0;

class DeviceTreeView {
  public:
    virtual ~DeviceTreeView() = default;
    // Removes every item; afterwards nothing is selected.
    virtual void DeleteAllItems() = 0;
    // Appends an item with the text (UTF-8) as the last child of `parent`, or as the last root
    // item when `parent` is kNullTreeItem.
    virtual TreeItem InsertItem(TreeItem parent, std::string_view text) = 0;
    virtual void Expand(TreeItem item) = 0;
    // Selects the item. A change of the selection is reported to the tree model's OnTreeSelChanged
    // by the view (the Qt tree through its signal, the in-memory tree through its callback).
    virtual void SelectItem(TreeItem item) = 0;
    virtual TreeItem SelectedItem() const = 0;
    virtual TreeItem PreviousSibling(TreeItem item) const = 0;
    virtual TreeItem Parent(TreeItem item) const = 0;
};

}  // namespace lorvane
