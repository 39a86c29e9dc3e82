// SPDX-License-Identifier: Apache-2.0
// The device tree as the user sees and clicks it: branch lines drawn, and a click on its empty
// part leaves the highlighted selection on the item the commands act on.
#include <QColor>
#include <QImage>
#include <QTest>

#include "DialogFixture.h"

using namespace lorvane;
using namespace lorvane::testing;

class DeviceTreeWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void drawsLinesBesideChildItems();
    void clickOnEmptyPartKeepsTheHighlight();
};

// A device item has no children of its own, so nothing but a line is drawn in the indentation
// left of it; the lines are drawn in the palette's dark colour.
void DeviceTreeWidgetTest::drawsLinesBesideChildItems() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    QTreeWidget* tree = bench.Tree();
    QTreeWidgetItem* device = bench.DeviceItem(0);
    QVERIFY(device);
    tree->scrollToItem(device);
    const QRect row = tree->visualItemRect(device);
    const QImage image = tree->viewport()->grab().toImage();
    const QRgb lineColour = tree->palette().dark().color().rgb();
    int linePixels = 0;
    for (int x = 0; x < row.left(); ++x) {
        for (int y = row.top(); y <= row.bottom(); ++y)
            linePixels += image.pixel(x, y) == lineColour ? 1 : 0;
    }
    QVERIFY2(linePixels > 0, "no branch line left of a device item");
}

void DeviceTreeWidgetTest::clickOnEmptyPartKeepsTheHighlight() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    QTreeWidget* tree = bench.Tree();
    QTreeWidgetItem* selected = tree->currentItem();
    QVERIFY(selected);
    QVERIFY(selected->isSelected());

    // Room below the last item: the device items folded, the tree taller than its rows.
    for (int index = 0; index < bench.UsbRoot()->childCount(); ++index)
        bench.DeviceItem(index)->setExpanded(false);
    tree->resize(tree->width(), tree->height() + 200);
    const QPoint belowTheItems(tree->viewport()->width() / 2, tree->viewport()->height() - 3);
    QVERIFY(!tree->itemAt(belowTheItems));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, belowTheItems);

    QCOMPARE(tree->currentItem(), selected);
    QVERIFY(selected->isSelected());
}

QTEST_MAIN(DeviceTreeWidgetTest)
#include "DeviceTreeWidgetTest.moc"
