// SPDX-License-Identifier: Apache-2.0
// The field help of the main dialog: which text a click or a key release shows, sent through the
// window as a user's input arrives, so that Qt picks the receiving widget itself.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "DialogFixture.h"

using namespace lorvane;
using namespace lorvane::testing;

namespace {

// Starts a new dialog for each test, sends it mouse or key input and compares the help pane with
// the expected text. The helpers turn a control's centre into dialog coordinates and send the
// event to the top-level window; Help() reads the pane back. Most of these constants hold only the
// start of a help text and are matched with startsWith(), while the two BCD texts are complete and
// can be compared for equality.
const char* const kVidPidEnglish = "USB vendor ID and product ID of the chip.";
const char* const kBcdEnglish = "USB device release number, expressed in BCD code.";
const char* const kBcdChinese = "USB设备版本号，以BCD码的形式表示。";
const char* const kMaxPowerEnglish = "The max current drawn through the USB port";
const char* const kPowerModeEnglish = "Bus-Powered consume upto a maximum of 500mA";
const char* const kWakeupEnglish = "Resume a PC or other USB hosts";
const char* const kManufacturerEnglish = "Manufacturer string which cannot be more than 40";
const char* const kProductEnglish = "Product string which cannot be more than 40";
const char* const kSerialEnglish = "Serial Number which cannot be more than 24";

QPoint CentreInDialog(const DialogOnBench& bench, const QWidget* widget) {
    // mapTo() needs the dialog to be an ancestor of the widget. The result also fits the window
    // handle, because the dialog is the top-level widget of that window.
    return widget->mapTo(bench.dialog.get(), widget->rect().center());
}

void ClickAt(DialogOnBench& bench, const QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(bench.dialog->windowHandle(), button, {}, CentreInDialog(bench, widget));
}

void Click(DialogOnBench& bench, ControlId id, Qt::MouseButton button = Qt::LeftButton) {
    ClickAt(bench, bench.Widget(id), button);
}

QString Help(const DialogOnBench& bench) {
    return bench.Text(ControlIds::kHelpPane);
}

}  // namespace

// QtTest runs the private slots in the order declared here. A slot ending in _data is not a test
// itself: it fills the rows for the slot of the same name, which then runs once per row.
class FieldHelpTest : public QObject {
    Q_OBJECT

  private slots:
    void clickShowsTheControlsHelp_data();
    void clickShowsTheControlsHelp();
    void helpPaneKeepsItsText();
    void otherButtonsAndMovesChangeNothing();
    void keyReleaseNotPressShowsHelp();
    void dropDownArrowShowsTheComboHelp_data();
    void dropDownArrowShowsTheComboHelp();
    void tabWalksThroughTheHelpTexts();
    void languageChoosesTheTexts_data();
    void languageChoosesTheTexts();
};

void FieldHelpTest::clickShowsTheControlsHelp_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("helpStart");  // empty: the pane is emptied
    const struct {
        const char* name;
        ControlId control;
        const char* help;
    } cases[] = {
        {"vendor ID", ControlIds::kVidEdit, kVidPidEnglish},
        {"product ID", ControlIds::kPidEdit, kVidPidEnglish},
        {"bcdDevice", ControlIds::kBcdDeviceEdit, kBcdEnglish},
        {"max power", ControlIds::kMaxPowerEdit, kMaxPowerEnglish},
        {"manufacturer box", ControlIds::kManufacturerCheck, kManufacturerEnglish},
        {"manufacturer edit", ControlIds::kManufacturerEdit, kManufacturerEnglish},
        {"product box", ControlIds::kProductCheck, kProductEnglish},
        {"product edit", ControlIds::kProductEdit, kProductEnglish},
        {"serial box", ControlIds::kSerialCheck, kSerialEnglish},
        {"serial edit", ControlIds::kSerialEdit, kSerialEnglish},
        {"flow control box", ControlIds::kFlowControlCheck, ""},
        {"auto-increment box", ControlIds::kAutoIncrementCheck, ""},
        {"device tree", ControlIds::kDeviceTree, ""},
        {"dump pane", ControlIds::kDumpPane, ""},
        {"restore button", ControlIds::kRestoreButton, ""},
        {"status line", ControlIds::kStatusLine, ""},
    };
    for (const auto& row : cases)
        QTest::newRow(row.name) << row.control << QString::fromUtf8(row.help);
}

void FieldHelpTest::clickShowsTheControlsHelp() {
    QFETCH(int, control);
    QFETCH(QString, helpStart);
    DialogOnBench bench;
    QVERIFY(bench.Start());
    // Without a text put here first, an empty pane after the click would not prove that the click
    // emptied it.
    bench.dialog->Form().SetText(ControlIds::kHelpPane, "earlier help");
    Click(bench, control);
    // The empty case needs its own comparison, since every string starts with the empty string and
    // startsWith() would pass whatever the pane shows.
    if (helpStart.isEmpty())
        QCOMPARE(Help(bench), QString());
    else
        QVERIFY2(Help(bench).startsWith(helpStart), qPrintable(Help(bench)));
}

void FieldHelpTest::helpPaneKeepsItsText() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    Click(bench, ControlIds::kBcdDeviceEdit);
    // Unlike the dump pane, which empties the help when clicked, the help pane must leave the text
    // of the earlier click in place.
    Click(bench, ControlIds::kHelpPane);
    QCOMPARE(Help(bench), QString::fromUtf8(kBcdEnglish));
}

void FieldHelpTest::otherButtonsAndMovesChangeNothing() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    // Gives the pane a text that a wrong reaction would change: a left click on the tree, for one,
    // empties it.
    Click(bench, ControlIds::kBcdDeviceEdit);
    // The right click opens the dialog's context menu, which is closed again unused.
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    // The timer is queued before this click because a menu running its own event loop would hold
    // up the call until something closes it.
    Click(bench, ControlIds::kDeviceTree, Qt::RightButton);
    QTest::mouseMove(bench.dialog->windowHandle(),
                     CentreInDialog(bench, bench.Widget(ControlIds::kReadButton)));
    QCOMPARE(Help(bench), QString::fromUtf8(kBcdEnglish));
}

void FieldHelpTest::keyReleaseNotPressShowsHelp() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    // Focus set from code sends neither a click nor a key, so the pane is still empty when the key
    // goes down.
    bench.Widget(ControlIds::kSerialEdit)->setFocus();
    QTest::keyPress(bench.dialog->windowHandle(), Qt::Key_End);
    // Checked between press and release, which a single keyClick() would not allow. A null QString
    // equals an empty one here.
    QCOMPARE(Help(bench), QString());
    QTest::keyRelease(bench.dialog->windowHandle(), Qt::Key_End);
    QVERIFY(Help(bench).startsWith(QString::fromUtf8(kSerialEnglish)));
}

void FieldHelpTest::dropDownArrowShowsTheComboHelp_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("helpStart");
    QTest::newRow("power mode") << int(ControlIds::kPowerModeCombo)
                                << QString::fromUtf8(kPowerModeEnglish);
    QTest::newRow("wake-up") << int(ControlIds::kWakeupCombo) << QString::fromUtf8(kWakeupEnglish);
}

// The press on the arrow opens the list, and the list takes the release.
void FieldHelpTest::dropDownArrowShowsTheComboHelp() {
    QFETCH(int, control);
    QFETCH(QString, helpStart);
    DialogOnBench bench;
    QVERIFY(bench.Start());
    auto* combo = bench.dialog->Controls().Get<QComboBox>(control);
    // Four pixels in from the right edge at half height, where the arrow is drawn: a combo 100
    // wide and 24 high is clicked at (96, 12). The centre would not test the arrow.
    const QPoint arrow(combo->width() - 4, combo->height() / 2);
    QTimer::singleShot(0, [] {
        if (QWidget* list = QApplication::activePopupWidget())
            list->close();
    });
    QTest::mouseClick(bench.dialog->windowHandle(), Qt::LeftButton, {},
                      combo->mapTo(bench.dialog.get(), arrow));
    QVERIFY2(Help(bench).startsWith(helpStart), qPrintable(Help(bench)));
}

void FieldHelpTest::tabWalksThroughTheHelpTexts() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    // The walk starts one field before the first step, so the first Tab lands on the product ID.
    bench.Widget(ControlIds::kVidEdit)->setFocus();
    // The focus after each Tab and the help its key release shows.
    const struct {
        ControlId focus;
        const char* help;
    } steps[] = {
        {ControlIds::kPidEdit, kVidPidEnglish},
        {ControlIds::kBcdDeviceEdit, kBcdEnglish},
        {ControlIds::kMaxPowerEdit, kMaxPowerEnglish},
        {ControlIds::kPowerModeCombo, kPowerModeEnglish},
        {ControlIds::kWakeupCombo, kWakeupEnglish},
        {ControlIds::kFlowControlCheck, ""},
        {ControlIds::kManufacturerCheck, kManufacturerEnglish},
        {ControlIds::kManufacturerEdit, kManufacturerEnglish},
        {ControlIds::kProductCheck, kProductEnglish},
    };
    for (const auto& step : steps) {
        // The press moves the focus and the release reaches the newly focused widget. From the
        // vendor ID, the press focuses the product ID and the release there shows its help;
        // leaving the wake-up combo, the release reaches the flow control box and empties the
        // pane.
        QTest::keyClick(bench.dialog->windowHandle(), Qt::Key_Tab);
        // Checked before the text, so that a changed tab order is reported as such and not as a
        // wrong help text.
        QCOMPARE(QApplication::focusWidget(), bench.Widget(step.focus));
        if (*step.help == '\0')
            QCOMPARE(Help(bench), QString());
        else
            QVERIFY2(Help(bench).startsWith(QString::fromUtf8(step.help)), qPrintable(Help(bench)));
    }
}

void FieldHelpTest::languageChoosesTheTexts_data() {
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("help");
    QTest::newRow("Chinese (PRC)") << 0x0804 << QString::fromUtf8(kBcdChinese);
    // 0x0404 and 0x0804 share the primary language 0x04 in their low ten bits and differ only in
    // the sublanguage, so this row fails if the choice looks at the primary language alone.
    QTest::newRow("Chinese (Taiwan)") << 0x0404 << QString::fromUtf8(kBcdEnglish);
    QTest::newRow("English") << 0x0409 << QString::fromUtf8(kBcdEnglish);
}

void FieldHelpTest::languageChoosesTheTexts() {
    QFETCH(int, languageId);
    QFETCH(QString, help);
    // The options are filled by position, so the loader has to be repeated to reach the language
    // ID. The cast is needed because braces refuse to narrow an int.
    DialogOnBench bench({LoadInstalledPortLibrary, static_cast<std::uint16_t>(languageId)});
    QVERIFY(bench.Start());
    Click(bench, ControlIds::kBcdDeviceEdit);
    QCOMPARE(Help(bench), help);
}

QTEST_MAIN(FieldHelpTest)
#include "FieldHelpTest.moc"
