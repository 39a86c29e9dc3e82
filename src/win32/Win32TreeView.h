// SPDX-License-Identifier: Apache-2.0
// The device tree over the Win32 tree-view control (TVM_* messages). A tree item is the control's
// HTREEITEM. The dialog reports the control's selection changes (TVN_SELCHANGED) to the tree model,
// except those that emptying the tree causes.
#pragma once

#include <windows.h>

#include "core/discovery/DeviceTreeView.h"

namespace lorvane::win32 {

class Win32TreeView : public DeviceTreeView {
  public:
    explicit Win32TreeView(HWND tree) : tree_(tree) {}

    void DeleteAllItems() override;
    TreeItem InsertItem(TreeItem parent, std::string_view text) override;
    void Expand(TreeItem item) override;
    void SelectItem(TreeItem item) override;
    TreeItem SelectedItem() const override;
    TreeItem PreviousSibling(TreeItem item) const override;
    TreeItem Parent(TreeItem item) const override;

    // True while DeleteAllItems runs: the selection changes it causes select nothing a command
    // could use and are not reported.
    bool Emptying() const { return emptying_; }

  private:
    HWND tree_;
    bool emptying_ = false;
};

}  // namespace lorvane::win32
