// SPDX-License-Identifier: Apache-2.0
// The device tree held in memory.
#include "core/discovery/InMemoryTreeView.h"

#include <algorithm>

namespace lorvane {

namespace {

// Keeps the tree as a map from item number to item, with the roots and an item's children held as
// lists of numbers in display order. InsertItem adds a new number to the map and to one list
// together, and the walks down those lists rely on this by using what Find returns without a null
// check. A selection change reaches the callback only through SelectItem, which SelectDevice and
// SelectPort also end in, after ItemAt has turned their positions into an item.
constexpr std::size_t kUsbRootPosition = 0;

}  // namespace

void InMemoryTreeView::SetSelectionChanged(std::function<void()> selectionChanged) {
    selectionChanged_ = std::move(selectionChanged);
}

void InMemoryTreeView::DeleteAllItems() {
    items_.clear();
    roots_.clear();
    // The selection is cleared without running the callback. The next SelectItem of an existing
    // item then counts as a change, even at the same place in the rebuilt tree.
    selected_ = kNullTreeItem;
}

TreeItem InMemoryTreeView::InsertItem(TreeItem parent, std::string_view text) {
    std::vector<TreeItem>* siblings = &roots_;
    if (parent != kNullTreeItem) {
        const auto found = items_.find(parent);
        if (found == items_.end())
            return kNullTreeItem;
        // The pointer stays good while the new item is added below, because std::map does not move
        // its elements.
        siblings = &found->second.children;
    }
    const TreeItem item = nextItem_++;
    siblings->push_back(item);
    items_[item] = Item{parent, {}, std::string(text), false};
    return item;
}

void InMemoryTreeView::Expand(TreeItem item) {
    const auto found = items_.find(item);
    if (found != items_.end())
        found->second.expanded = true;
}

void InMemoryTreeView::SelectItem(TreeItem item) {
    // Null passes this test and clears the selection, while an unknown number leaves the selection
    // alone.
    if (item != kNullTreeItem && Find(item) == nullptr)
        return;
    if (item == selected_)
        return;
    // Stored before the callback runs, so that a callback asking for SelectedItem gets the new
    // item.
    selected_ = item;
    if (selectionChanged_)
        selectionChanged_();
}

TreeItem InMemoryTreeView::SelectedItem() const {
    return selected_;
}

TreeItem InMemoryTreeView::PreviousSibling(TreeItem item) const {
    const Item* found = Find(item);
    if (found == nullptr)
        return kNullTreeItem;
    const std::vector<TreeItem>& siblings = SiblingsOf(*found);
    const auto at = std::find(siblings.begin(), siblings.end(), item);
    // The first sibling gives null, which ends the counting loop in GetTreeItemPath: a third child
    // takes two steps back and so has position 2.
    return at == siblings.begin() ? kNullTreeItem : *(at - 1);
}

TreeItem InMemoryTreeView::Parent(TreeItem item) const {
    const Item* found = Find(item);
    // Null stands for a root and for an unknown item alike, so a caller cannot tell the two apart
    // here.
    return found == nullptr ? kNullTreeItem : found->parent;
}

TreeItem InMemoryTreeView::ItemAt(std::initializer_list<std::size_t> positions) const {
    TreeItem item = kNullTreeItem;
    const std::vector<TreeItem>* level = &roots_;
    // For {0, 1, 0} this goes from the first root to its second child and on to that child's first
    // child. An empty list of positions gives null.
    for (const std::size_t position : positions) {
        if (position >= level->size())
            return kNullTreeItem;
        item = (*level)[position];
        level = &Find(item)->children;
    }
    return item;
}

TreeItem InMemoryTreeView::UsbRoot() const {
    return ItemAt({kUsbRootPosition});
}

bool InMemoryTreeView::SelectDevice(std::size_t device) {
    const TreeItem item = ItemAt({kUsbRootPosition, device});
    if (item == kNullTreeItem)
        return false;
    SelectItem(item);
    return true;
}

bool InMemoryTreeView::SelectPort(std::size_t device, std::size_t port) {
    const TreeItem item = ItemAt({kUsbRootPosition, device, port});
    if (item == kNullTreeItem)
        return false;
    SelectItem(item);
    return true;
}

std::vector<TreeItem> InMemoryTreeView::Children(TreeItem item) const {
    const Item* found = Find(item);
    return found == nullptr ? std::vector<TreeItem>() : found->children;
}

std::string InMemoryTreeView::Text(TreeItem item) const {
    const Item* found = Find(item);
    return found == nullptr ? std::string() : found->text;
}

bool InMemoryTreeView::Expanded(TreeItem item) const {
    const Item* found = Find(item);
    return found != nullptr && found->expanded;
}

std::string InMemoryTreeView::Listing() const {
    std::string listing;
    for (const TreeItem root : roots_)
        AppendListing(root, 0, listing);
    return listing;
}

const InMemoryTreeView::Item* InMemoryTreeView::Find(TreeItem item) const {
    const auto found = items_.find(item);
    return found == items_.end() ? nullptr : &found->second;
}

const std::vector<TreeItem>& InMemoryTreeView::SiblingsOf(const Item& item) const {
    // The parent is still in the map, since items are removed only all at once.
    return item.parent == kNullTreeItem ? roots_ : Find(item.parent)->children;
}

void InMemoryTreeView::AppendListing(TreeItem item, std::size_t depth, std::string& listing) const {
    const Item& found = *Find(item);
    listing.append(2 * depth, ' ');
    // The mark follows the indent, so the selected item's text starts two columns further right
    // than its siblings'.
    if (item == selected_)
        listing += "* ";
    listing += found.text;
    listing += '\n';
    for (const TreeItem child : found.children)
        AppendListing(child, depth + 1, listing);
}

}  // namespace lorvane
