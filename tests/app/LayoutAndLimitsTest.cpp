// SPDX-License-Identifier: Apache-2.0
// The dialog's geometry in dialog units and the typing limits of the form's edits.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include "DialogFixture.h"
#include "app/DialogUnits.h"

using namespace lorvane;
using namespace lorvane::testing;

class LayoutAndLimitsTest : public QObject {
    Q_OBJECT

  private slots:
    void dialogUnitsFollowTheFont();
    void controlsArePlacedFromTheTemplate();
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
    QCOMPARE(bench.dialog->size(), QSize(887, 544));
    QCOMPARE(bench.Widget(ControlIds::kVidEdit)->geometry(), QRect(428, 59, 88, 25));
    QCOMPARE(bench.Widget(ControlIds::kDeviceTree)->geometry(), QRect(0, 57, 332, 452));
    QCOMPARE(bench.Widget(ControlIds::kStatusLine)->geometry(), QRect(10, 523, 739, 14));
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
