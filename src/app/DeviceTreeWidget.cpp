// SPDX-License-Identifier: Apache-2.0
// Branch lines and a selection that stays highlighted, for the device tree.
#include "app/DeviceTreeWidget.h"

#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleFactory>

namespace lorvane {

namespace {

// The desktop's own style for everything but the branch indicators, which the Windows style
// draws with lines (the Fusion style draws arrows only).
class BranchLinesStyle : public QProxyStyle {
  public:
    BranchLinesStyle() : linesStyle_(QStyleFactory::create("Windows")) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_IndicatorBranch && linesStyle_)
            linesStyle_->drawPrimitive(element, option, painter, widget);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

  private:
    std::unique_ptr<QStyle> linesStyle_;
};

}  // namespace

DeviceTreeWidget::DeviceTreeWidget(QWidget* parent, bool drawLines) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(drawLines);
    if (drawLines) {
        auto* style = new BranchLinesStyle;
        style->setParent(this);
        setStyle(style);
    }
}

void DeviceTreeWidget::mousePressEvent(QMouseEvent* event) {
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

}  // namespace lorvane
