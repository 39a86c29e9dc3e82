// SPDX-License-Identifier: Apache-2.0
// The dialog's geometry in dialog units and the typing limits of the form's edits.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include "DialogFixture.h"
#include "app/DialogUnits.h"
#include "app/QtText.h"
#include "core/form/FieldHelpTexts.h"

using namespace lorvane;
using namespace lorvane::testing;

class LayoutAndLimitsTest : public QObject {
    Q_OBJECT

  private slots:
    void dialogUnitsFollowTheFont();
    void controlsArePlacedFromTheTemplate();
    void nothingIsCutAtTheStartSize_data();
    void nothingIsCutAtTheStartSize();
    void aLargerWindowGrowsTheTreeAndThePanes();
    void typingStopsAtTheLimit_data();
    void typingStopsAtTheLimit();
    void pasteKeepsWhatFits();
    void programTextsAreNotCut();
    void onlyLatin1CharactersAreTaken();
};

void LayoutAndLimitsTest::dialogUnitsFollowTheFont() {
    // 9-point DejaVu Sans at 96 dpi: 7 x 14 pixels, so the dialog is 887 x 544.
    const BaseUnits units = MeasureBaseUnits(DialogFont());
    QCOMPARE(units.x, 7);
    QCOMPARE(units.y, 14);
    QCOMPARE(ToPixels({0, 0, 507, 311}, units), QRect(0, 0, 887, 544));
    QCOMPARE(ToPixels({245, 34, 50, 14}, units), QRect(428, 59, 88, 25));
}

void LayoutAndLimitsTest::controlsArePlacedFromTheTemplate() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    // At its smallest the window is the template's size with every control in its place.
    bench.dialog->resize(1, 1);
    QCOMPARE(bench.dialog->size(), QSize(887, 544));
    QCOMPARE(bench.Widget(ControlIds::kVidEdit)->geometry(), QRect(428, 59, 88, 25));
    QCOMPARE(bench.Widget(ControlIds::kDeviceTree)->geometry(), QRect(0, 57, 332, 452));
    QCOMPARE(bench.Widget(ControlIds::kStatusLine)->geometry(), QRect(10, 523, 739, 14));
}

namespace {

// The widget's right edge, left edge and bottom in the dialog's coordinates.
int Right(QWidget* widget) {
    return widget->geometry().right();
}
int Bottom(QWidget* widget) {
    return widget->geometry().bottom();
}

// True when the pane shows all of `text` without scrolling.
bool ShowsWhole(QPlainTextEdit* pane, const QString& text) {
    pane->setPlainText(text);
    QApplication::processEvents();
    return pane->verticalScrollBar()->maximum() == 0;
}

}  // namespace

void LayoutAndLimitsTest::nothingIsCutAtTheStartSize_data() {
    QTest::addColumn<bool>("english");
    QTest::newRow("zh") << false;
    QTest::newRow("en") << true;
}

// At the size it opens at, in either language: every label, check box, button and toolbar text
// fits its widget; the dump pane shows a full record's eight lines and the help pane its longest
// text without scrolling; the help pane lies inside the form; the selected last device shows its
// port.
void LayoutAndLimitsTest::nothingIsCutAtTheStartSize() {
    QFETCH(bool, english);
    SelectLanguage(english ? Language::English : Language::Chinese);
    DialogOnBench bench(
        {LoadInstalledPortLibrary, english ? std::uint16_t(0x0409) : std::uint16_t(0x0804)});
    const bool started = bench.Start();
    SelectLanguage(Language::Chinese);
    QVERIFY(started);
    CLorvaneDlg& dialog = *bench.dialog;
    QVERIFY(dialog.width() >= 887 && dialog.height() >= 544);

    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        const bool hasText =
            qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget);
        if (!hasText || !widget->isVisible())
            continue;
        QVERIFY2(widget->sizeHint().width() <= widget->width(),
                 qPrintable(widget->metaObject()->className() + QStringLiteral(" ") +
                            (qobject_cast<QLabel*>(widget)
                                 ? qobject_cast<QLabel*>(widget)->text()
                                 : qobject_cast<QAbstractButton*>(widget)->text())));
    }

    // Every toolbar command is a button of its own inside the toolbar: none is pushed out into
    // the toolbar's overflow menu, none overlaps the next.
    int previousRight = -1;
    for (QAction* action : dialog.ToolBar()->actions()) {
        if (action->isSeparator())
            continue;
        QWidget* button = dialog.ToolBar()->widgetForAction(action);
        QVERIFY2(button && button->isVisible(), qPrintable(action->text()));
        QVERIFY2(button->x() > previousRight, qPrintable(action->text()));
        QVERIFY2(button->geometry().right() < dialog.ToolBar()->width(),
                 qPrintable(action->text()));
        previousRight = button->geometry().right();
    }

    auto* dump = dialog.Controls().Get<QPlainTextEdit>(ControlIds::kDumpPane);
    QVERIFY2(dump->toPlainText().count(QLatin1Char('\n')) >= 7, qPrintable(dump->toPlainText()));
    QCOMPARE(dump->verticalScrollBar()->maximum(), 0);
    auto* help = dialog.Controls().Get<QPlainTextEdit>(ControlIds::kHelpPane);
    for (ControlId id :
         {ControlIds::kVidEdit, ControlIds::kPidEdit, ControlIds::kMaxPowerEdit,
          ControlIds::kBcdDeviceEdit, ControlIds::kPowerModeCombo, ControlIds::kWakeupCombo,
          ControlIds::kFlowControlCheck, ControlIds::kManufacturerEdit, ControlIds::kProductEdit,
          ControlIds::kSerialEdit, ControlIds::kAutoIncrementCheck}) {
        const std::optional<std::string_view> text =
            FieldHelpPaneText(id, english ? 0x0409 : 0x0804);
        if (text)
            QVERIFY2(ShowsWhole(help, LfLines(*text)), qPrintable(LfLines(*text)));
    }

    // The help pane sits inside the form: no further right than its widest row, above the status.
    QVERIFY(Right(help) <= Right(bench.Widget(ControlIds::kBcdDeviceEdit)));
    QVERIFY(help->x() > Right(bench.Widget(ControlIds::kDeviceTree)));
    QVERIFY(Bottom(help) < bench.Widget(ControlIds::kStatusLine)->y());

    QTreeWidget* tree = bench.Tree();
    QTreeWidgetItem* selected = tree->currentItem();
    QVERIFY(selected && selected->childCount() > 0);
    const QRect port = tree->visualItemRect(selected->child(selected->childCount() - 1));
    QVERIFY(!port.isEmpty());
    QVERIFY(tree->viewport()->rect().contains(port));
}

// Made larger, the window gives the extra height to the tree and the two panes and the extra
// width to the form's long edits and panes; what lies below each pane moves with it.
void LayoutAndLimitsTest::aLargerWindowGrowsTheTreeAndThePanes() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    CLorvaneDlg& dialog = *bench.dialog;
    dialog.resize(dialog.minimumSize());
    const auto geometryOf = [&](ControlId id) { return bench.Widget(id)->geometry(); };
    const QRect tree = geometryOf(ControlIds::kDeviceTree);
    const QRect dump = geometryOf(ControlIds::kDumpPane);
    const QRect help = geometryOf(ControlIds::kHelpPane);
    const QRect serial = geometryOf(ControlIds::kSerialEdit);
    const QRect write = geometryOf(ControlIds::kWriteButton);
    const QRect status = geometryOf(ControlIds::kStatusLine);
    const QRect vid = geometryOf(ControlIds::kVidEdit);

    dialog.resize(dialog.minimumSize() + QSize(200, 160));
    QCOMPARE(geometryOf(ControlIds::kDeviceTree), tree.adjusted(0, 0, 0, 160));
    QCOMPARE(geometryOf(ControlIds::kDumpPane), dump.adjusted(0, 0, 200, 80));
    QCOMPARE(geometryOf(ControlIds::kWriteButton), write.translated(0, 80));
    QCOMPARE(geometryOf(ControlIds::kHelpPane), help.adjusted(0, 80, 200, 160));
    QCOMPARE(geometryOf(ControlIds::kSerialEdit), serial.adjusted(0, 0, 200, 0));
    QCOMPARE(geometryOf(ControlIds::kStatusLine), status.adjusted(0, 160, 200, 160));
    QCOMPARE(geometryOf(ControlIds::kVidEdit), vid);
    QCOMPARE(dialog.ToolBar()->width(), dialog.width());
    QVERIFY(Bottom(bench.Widget(ControlIds::kDeviceTree)) < status.y() + 160);
}

void LayoutAndLimitsTest::typingStopsAtTheLimit_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("vendor ID") << ControlIds::kVidEdit << "5E2B77"
                               << "5E2B";
    QTest::newRow("product ID") << ControlIds::kPidEdit << "ABCDE"
                                << "ABCD";
    QTest::newRow("max power") << ControlIds::kMaxPowerEdit << "5000"
                               << "500";
    QTest::newRow("bcdDevice") << ControlIds::kBcdDeviceEdit << "012345"
                               << "0123";
    QTest::newRow("manufacturer") << ControlIds::kManufacturerEdit << "Manufacturer Name Long"
                                  << "Manufacturer Name ";
    QTest::newRow("product") << ControlIds::kProductEdit << "0123456789abcdefghij"
                             << "0123456789abcdefgh";
    QTest::newRow("serial") << ControlIds::kSerialEdit << "SN0123456789"
                            << "SN01234567";
}

void LayoutAndLimitsTest::typingStopsAtTheLimit() {
    QFETCH(int, control);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.dialog->Form().SetText(control, "");
    bench.Widget(control)->setFocus();
    bench.Type(typed);
    QCOMPARE(bench.Text(control), kept);
}

void LayoutAndLimitsTest::pasteKeepsWhatFits() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    auto* edit = bench.dialog->Controls().Get<QLineEdit>(ControlIds::kSerialEdit);
    edit->setText(QStringLiteral("AB"));
    edit->setCursorPosition(1);
    edit->insert(QStringLiteral("0123456789"));
    QCOMPARE(edit->text(), QStringLiteral("A01234567B"));
}

void LayoutAndLimitsTest::programTextsAreNotCut() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    FormControls& form = bench.dialog->Form();
    form.SetText(ControlIds::kSerialEdit, "HI2024011799");
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("HI2024011799"));

    // Over its limit, the edit takes no more characters but still lets the user delete.
    auto* edit = bench.dialog->Controls().Get<QLineEdit>(ControlIds::kSerialEdit);
    edit->setFocus();
    edit->end(false);
    bench.Type(QStringLiteral("7"));
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("HI2024011799"));
    QTest::keyClick(bench.dialog->windowHandle(), Qt::Key_Backspace);
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("HI202401179"));
}

void LayoutAndLimitsTest::onlyLatin1CharactersAreTaken() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    auto* edit = bench.dialog->Controls().Get<QLineEdit>(ControlIds::kProductEdit);
    edit->clear();
    edit->insert(QString::fromUtf8("Caf\u00e9 \u00ff"));
    QCOMPARE(edit->text(), QString::fromUtf8("Caf\u00e9 \u00ff"));
    QCOMPARE(bench.dialog->Form().Text(ControlIds::kProductEdit), std::string("Caf\xe9 \xff"));
    edit->insert(QString::fromUtf8("芯片"));
    QCOMPARE(edit->text(), QString::fromUtf8("Caf\u00e9 \u00ff"));
}

QTEST_MAIN(LayoutAndLimitsTest)
#include "LayoutAndLimitsTest.moc"
