// SPDX-License-Identifier: Apache-2.0
// The device tree's widget: a QTreeWidget that draws the branch lines of a tree with lines, and
// whose highlighted selection stays on the item that the commands act on.
#pragma once

#include <QTreeWidget>

namespace lorvane {

class DeviceTreeWidget : public QTreeWidget {
  public:
    // drawLines: the dotted lines between parents and children, the root items' lines included.
    DeviceTreeWidget(QWidget* parent, bool drawLines);

  protected:
    // A press on the tree's empty part would clear the highlight while the current item, which
    // every command reads, stays: the press is taken and changes nothing.
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace lorvane
