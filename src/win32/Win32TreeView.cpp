// SPDX-License-Identifier: Apache-2.0
// The device tree over the tree-view control.
#include "win32/Win32TreeView.h"

#include <commctrl.h>

#include <string>

#include "win32/WinText.h"

namespace lorvane::win32 {

namespace {

// TreeItem carries the control's own handle, so these two casts undo each other and no lookup
// table is needed.
HTREEITEM ItemOf(TreeItem item) {
    return reinterpret_cast<HTREEITEM>(item);
}

TreeItem HandleOf(HTREEITEM item) {
    return reinterpret_cast<TreeItem>(item);
}

}  // namespace

void Win32TreeView::DeleteAllItems() {
    // The control sends its deletion and selection notifications before this call returns, so
    // handlers run from them find emptying_ set.
    emptying_ = true;
    TreeView_DeleteAllItems(tree_);
    emptying_ = false;
}

TreeItem Win32TreeView::InsertItem(TreeItem parent, std::string_view text) {
    // A named, writable string, because pszText is not const and must stay valid until the message
    // returns.
    std::wstring wide = WideFromUtf8(text);
    TVINSERTSTRUCTW insert{};
    // Without a parent the item goes to the top level; TVI_LAST keeps siblings in insertion order.
    insert.hParent = parent == kNullTreeItem ? TVI_ROOT : ItemOf(parent);
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = wide.data();
    return HandleOf(reinterpret_cast<HTREEITEM>(
        SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert))));
}

void Win32TreeView::Expand(TreeItem item) {
    if (item != kNullTreeItem)
        TreeView_Expand(tree_, ItemOf(item), TVE_EXPAND);
}

// A null handle clears the selection.
void Win32TreeView::SelectItem(TreeItem item) {
    TreeView_SelectItem(tree_, ItemOf(item));
}

TreeItem Win32TreeView::SelectedItem() const {
    return HandleOf(TreeView_GetSelection(tree_));
}

// The first sibling yields a null handle.
TreeItem Win32TreeView::PreviousSibling(TreeItem item) const {
    return HandleOf(TreeView_GetPrevSibling(tree_, ItemOf(item)));
}

TreeItem Win32TreeView::Parent(TreeItem item) const {
    return HandleOf(TreeView_GetParent(tree_, ItemOf(item)));
}

}  // namespace lorvane::win32
