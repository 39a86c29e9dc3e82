// SPDX-License-Identifier: Apache-2.0
// The main dialog driven on a simulated bench: start-up, selection, the chip commands, the file
// commands, driver generation, the toolbar, the About and Devices windows, hot-plug and ending.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "DialogFixture.h"
#include "app/AboutDlg.h"
#include "app/DevicesWindow.h"
#include "app/QtFileChooser.h"
#include "app/QtText.h"
#include "core/form/FormMapping.h"
#include "platform/linux/DynamicPortLibrary.h"

using namespace lorvane;
using namespace lorvane::testing;

namespace {

// The bench template's devices in their tree order. The HI-2 chip carries another maker's vendor
// ID, so each of its two ports is a device of its own; the last one is read at start.
constexpr int kBenchDevices = 12;
// The Devices window counts by USB device, not by tree item: the HI-2 chip is one row there with
// two port children, while the selection tree shows it as two items. So 12 tree items stand for 11
// USB devices.
constexpr int kBenchUsbDevices = 11;
// Sum of the port children over all rows of the Devices window. A change to the bench template has
// to be followed here as well as in the two device counts.
constexpr int kBenchPorts = 24;
constexpr int kQx72Index = 1;  // chip type 0x20: compact layout
constexpr int kQx62Index = 5;  // chip type 0x60: full layout, two ports
constexpr int kQx70Index = 9;  // no configuration support
// Zero-based like the other indexes, so it equals kBenchDevices - 1. The bench folders count from
// 01 instead and hold the HI-2 chip once, which is why its folder is 11-harbor-hi2 while the QX62
// at index 5 lives in 06-qx62.
constexpr int kHarborIndex = 11;

// These follow the selection: enabled once a chip's configuration has been read, disabled on a
// root item or on a chip without configuration support. The restore-defaults button is not among
// them, so tests that care about it name it themselves.
const ControlId kCommandButtons[] = {ControlIds::kReadButton, ControlIds::kWriteButton,
                                     ControlIds::kGenerateDriverButton};

// Reads in binary mode so that CRLF pairs and zero bytes arrive unchanged. A file that cannot be
// opened gives an empty string rather than an error, so a wrong path shows up only in the
// comparison that follows.
std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts the fixed prefix of the status line before the message, so tests give only the part that
// changes. The texts recorded from message boxes are std::string and carry the same prefix spelled
// out.
QString Status(const char* message) {
    return QStringLiteral("操作状态:") + QString::fromUtf8(message);
}

// Runs `check` on the modal window that opens next, then closes that window.
void OnNextModal(std::function<void(QWidget*)> check) {
    // Must be called before the action that opens the window: a modal window blocks its caller in
    // a nested event loop, and the zero timer fires inside that loop. The check is captured by
    // value because this function has returned long before it runs.
    QTimer::singleShot(0, [check] {
        // This is null when no modal window is open, and the check still receives it. A check
        // therefore casts and verifies the pointer before using it.
        QWidget* modal = QApplication::activeModalWidget();
        check(modal);
        // Closing the window ends its nested loop. If it stayed open, the call that opened it
        // would not return and the test would hang. A failed QVERIFY inside the check leaves only
        // the check, so this line is still reached.
        if (modal)
            modal->close();
    });
}

}  // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// first to fill the rows of its namesake. The tests share no members: those that need a bench
// build their own, so folders removed or chips written in one do not show in the next.
class LorvaneDlgTest : public QObject {
    Q_OBJECT

  private slots:
    void startUpListsTheBenchAndReadsTheLastDevice();
    void windowIsResizableWithCaptionAndToolbar();
    void rootSelectionClearsTheFormAndDisablesTheCommands();
    void portItemSelectsItsDevice();
    void chipWithoutConfigurationKeepsCommandsDisabled();
    void readShowsTheChipAgain();
    void writeStoresTheFormInTheChip_data();
    void writeStoresTheFormInTheChip();
    void restoreDefaultsFillsTheFamilyDefaults();
    void saveAndLoadRoundTrip();
    void aStartFileIsLoadedIntoTheFormOnce();
    void aWriteFromTheWindowIsKeptInTheHistory();
    void cancelledFileDialogsChangeNothing();
    void verifyTellsWhetherTheChipMatchesAFile();
    void backupAndRestoreBringBackTheChipsRecord();
    void restoreRefusesAnotherChipsOrADamagedBackup();
    void saveDialogProposesTheChipNameWithTheExtension();
    void generateDriver_data();
    void generateDriver();
    void aboutFromToolbarAndContextMenu();
    void deviceManagerListsTheBench();
    void removedDeviceLeavesTheTree();
    void deviceChangeWaitsForTheRunningCommand();
    void runningStationHoldsTheChipCommands();
    void workInTheFormIsNotLost();
    void missingPortLibraryEndsTheStart();
    void missingMakersLibraryOffersTheBench_data();
    void missingMakersLibraryOffersTheBench();
};

// Start-up ends with the last tree item selected and read, and many later tests take that state as
// given: the form shows the HI-2 chip and the status line already reports a successful read.
void LorvaneDlgTest::startUpListsTheBenchAndReadsTheLastDevice() {
    DialogOnBench bench;
    QVERIFY(bench.Start());

    QTreeWidget* tree = bench.Tree();
    // Both roots are present whatever is plugged in; the BLE root stays in the tree with no
    // children.
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("ZOQ USB=>SerialPort"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("ZOQ BLE=>SerialPort"));
    QCOMPARE(tree->topLevelItem(1)->childCount(), 0);
    QCOMPARE(bench.UsbRoot()->childCount(), kBenchDevices);
    QCOMPARE(bench.DeviceItem(0)->text(0), QStringLiteral("QX71 FwVer:1.6"));
    // A chip with two ports carries them as child items of its device item. Device and port are
    // thus at different depths, and a selection can land on either.
    QTreeWidgetItem* qx62 = bench.DeviceItem(kQx62Index);
    QCOMPARE(qx62->childCount(), 2);
    QVERIFY(qx62->isExpanded());
    QVERIFY(bench.UsbRoot()->isExpanded());

    // The last device is selected and its configuration read into the form and the dump pane.
    QCOMPARE(tree->currentItem(), bench.DeviceItem(kHarborIndex));
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("读取配置成功"));
    QCOMPARE(bench.Text(ControlIds::kVidEdit), QStringLiteral("3C1F"));
    QCOMPARE(bench.Text(ControlIds::kPidEdit), QStringLiteral("0A05"));
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("HI20240117"));
    QCOMPARE(bench.Text(ControlIds::kProductEdit), QStringLiteral("HI-2 Dual Serial"));
    QCOMPARE(bench.Text(ControlIds::kManufacturerEdit), QStringLiteral("Harbor Instruments"));
    // The expected dump is computed from the simulated chip's own memory file instead of being
    // spelled out, so it follows the template's bytes. It proves that the pane shows the raw
    // record and not something rebuilt from the form fields.
    const std::string memory = FileBytes(bench.Bench() / "11-harbor-hi2" / "memory.bin");
    const std::string dump =
        HexDumpText({reinterpret_cast<const std::uint8_t*>(memory.data()), memory.size()});
    QCOMPARE(bench.Text(ControlIds::kDumpPane), QString::fromStdString(dump));
    for (ControlId id : kCommandButtons)
        QVERIFY(bench.Enabled(id));
    QCOMPARE(bench.Text(ControlIds::kHelpPane), QString());

    auto* powerMode = bench.dialog->Controls().Get<QComboBox>(ControlIds::kPowerModeCombo);
    QCOMPARE(powerMode->count(), 2);
    QCOMPARE(powerMode->itemText(0), QStringLiteral("Bus-Powered"));
    QCOMPARE(powerMode->itemText(1), QStringLiteral("Self-Powered"));
    QVERIFY(!powerMode->isEditable());
    // The order of the entries matters beyond the display: the restore-defaults test checks this
    // combo by index, where 1 means \"Enable\".
    auto* wakeup = bench.dialog->Controls().Get<QComboBox>(ControlIds::kWakeupCombo);
    QCOMPARE(wakeup->itemText(0), QStringLiteral("Disable"));
    QCOMPARE(wakeup->itemText(1), QStringLiteral("Enable"));
}

// Checks the frame of the window and every toolbar entry against a table, in order. The height and
// width rules for the buttons are measured after Start, because layout sizes are needed.
void LorvaneDlgTest::windowIsResizableWithCaptionAndToolbar() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    CLorvaneDlg& dialog = *bench.dialog;
    // On a bench the caption says so, with the bench's folder.
    QCOMPARE(dialog.windowTitle(),
             QStringLiteral("Lorvane — 模拟台 ") + QString::fromStdString(bench.Bench().string()));
    // Never smaller than its template; larger as the user likes.
    QCOMPARE(dialog.minimumSize(), QSize(887, 544));
    // A window of fixed size would have its maximum equal to its minimum. Requiring both
    // dimensions to exceed 887 x 544 shows that the user can enlarge it.
    QVERIFY(dialog.maximumSize().width() > 887 && dialog.maximumSize().height() > 544);
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!dialog.windowIcon().isNull());

    // One expected toolbar position. A commandId of -1 stands for a separator and its text is
    // null, so the text may be read only after the separator case has been ruled out.
    struct Slot {
        int commandId;
        const char* text;
    };
    const Slot expected[] = {
        {CommandIds::kRefreshDevices, "刷新设备"},
        {-1, nullptr},
        {CommandIds::kLoadConfig, "加载配置"},
        {-1, nullptr},
        {CommandIds::kSaveConfig, "保存配置"},
        {-1, nullptr},
        {CommandIds::kVerifyConfig, "校验"},
        {CommandIds::kBackupConfig, "备份"},
        {CommandIds::kRestoreConfig, "恢复备份"},
        {-1, nullptr},
        {CommandIds::kDeviceManager, "设备管理"},
        {-1, nullptr},
        {CommandIds::kAbout, "关于"},
        {-1, nullptr},
        {CommandIds::kProductionMode, "生产模式"},
    };
    const QList<QAction*> actions = dialog.ToolBar()->actions();
    // This comparison has to come before the loop. The loop runs over the actual actions and
    // indexes the expected table, and a failed QCOMPARE returns here, so the index cannot run past
    // the table.
    QCOMPARE(actions.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QAction* action = actions[i];
        if (expected[i].commandId == -1) {
            QVERIFY(action->isSeparator());
            continue;
        }
        // The command ID travels in the action's data. It links the button to the same command
        // that OnCommand takes directly.
        QCOMPARE(action->data().toInt(), expected[i].commandId);
        QCOMPARE(action->text(), QString::fromUtf8(expected[i].text));
        QCOMPARE(action->toolTip(), QString::fromUtf8(expected[i].text));
        QVERIFY(!action->icon().isNull());
        auto* button = qobject_cast<QToolButton*>(dialog.ToolBar()->widgetForAction(action));
        // 55 pixels high, and 55 wide unless the text needs more.
        QCOMPARE(button->height(), 55);
        // The wider of the two wins: a size hint of 72 gives a 72 pixel button, a hint of 40 still
        // gives 55. The hint depends on the font, so it is asked for here and not fixed as a
        // number.
        QCOMPARE(button->width(), std::max(55, button->sizeHint().width()));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    QCOMPARE(dialog.ToolBar()->iconSize(), QSize(32, 32));
    // QRect::bottom() is the last pixel row inside the rectangle, so the strict comparison still
    // lets the tree begin directly below. A toolbar from row 0 with 59 rows has bottom 58, and a
    // tree at row 59 passes.
    QVERIFY(dialog.ToolBar()->geometry().bottom() < bench.Tree()->geometry().top());
}

// Goes from a chip to a root item and on to another chip, so both directions are covered: the form
// and buttons are emptied and disabled, then filled and enabled again.
void LorvaneDlgTest::rootSelectionClearsTheFormAndDisablesTheCommands() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.Select(bench.UsbRoot());
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("无效的选择"));
    QCOMPARE(bench.Text(ControlIds::kVidEdit), QString());
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QString());
    for (ControlId id : kCommandButtons)
        QVERIFY(!bench.Enabled(id));

    // This chip differs from the one read at start in VID, PID and serial, so the values cannot be
    // leftovers from before the root was selected.
    bench.Select(bench.DeviceItem(kQx72Index));
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("读取配置成功"));
    QCOMPARE(bench.Text(ControlIds::kVidEdit), QStringLiteral("5E2B"));
    QCOMPARE(bench.Text(ControlIds::kPidEdit), QStringLiteral("4C0E"));
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("4A6C2057"));
    for (ControlId id : kCommandButtons)
        QVERIFY(bench.Enabled(id));
}

// Selecting a port reads the device that owns it. The second port is used, and the PID 6B26
// belongs to the QX62 and not to the chip read at start.
void LorvaneDlgTest::portItemSelectsItsDevice() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.Select(bench.DeviceItem(kQx62Index)->child(1));
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("读取配置成功"));
    QCOMPARE(bench.Text(ControlIds::kPidEdit), QStringLiteral("6B26"));
}

// The item can be selected, but there is nothing to read. The status line names the chip type as
// the reason, and the buttons that were enabled for the start-up chip have to go back to disabled.
void LorvaneDlgTest::chipWithoutConfigurationKeepsCommandsDisabled() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.Select(bench.DeviceItem(kQx70Index));
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("QX70芯片不支持配置"));
    for (ControlId id : kCommandButtons)
        QVERIFY(!bench.Enabled(id));
}

// Read replaces what stands in the form with the chip's values, including a field that was changed
// and not written.
void LorvaneDlgTest::readShowsTheChipAgain() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.dialog->Form().SetText(ControlIds::kVidEdit, "1234");
    // The start already left the same success message in the status line. Clearing it first makes
    // the later comparison prove that the button's own read reported it.
    bench.dialog->Form().SetText(ControlIds::kStatusLine, "");
    bench.ClickButton(ControlIds::kReadButton);
    QCOMPARE(bench.Text(ControlIds::kVidEdit), QStringLiteral("3C1F"));
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("读取配置成功"));
}

// Only the serial left in the form differs between the rows. With auto-increment the trailing
// number is counted up by one after the write, from HI20240117 to HI20240118.
void LorvaneDlgTest::writeStoresTheFormInTheChip_data() {
    QTest::addColumn<bool>("autoIncrement");
    QTest::addColumn<QString>("serialAfterWrite");
    QTest::newRow("fixed serial") << false << QStringLiteral("HI20240117");
    QTest::newRow("auto-increment") << true << QStringLiteral("HI20240118");
}

// Runs once for each row. It separates two things that are easy to confuse: the form after a
// write, which may already show the next serial, and the chip, which holds the serial that was
// written.
void LorvaneDlgTest::writeStoresTheFormInTheChip() {
    QFETCH(bool, autoIncrement);
    QFETCH(QString, serialAfterWrite);
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.dialog->Form().SetText(ControlIds::kProductEdit, "Bench Product");
    bench.dialog->Form().SetChecked(ControlIds::kAutoIncrementCheck, autoIncrement);
    bench.ClickButton(ControlIds::kWriteButton);
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("写入配置成功"));
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), serialAfterWrite);
    for (ControlId id : kCommandButtons)
        QVERIFY(bench.Enabled(id));

    // The chip holds what was written: the product and the serial as it stood before counting.
    bench.ClickButton(ControlIds::kReadButton);
    QCOMPARE(bench.Text(ControlIds::kProductEdit), QStringLiteral("Bench Product"));
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("HI20240117"));
}

// The defaults depend on the chip family of the selected device, and they go into the form only.
// Both layouts are tried, and a final read shows that the chip's own values are still there.
void LorvaneDlgTest::restoreDefaultsFillsTheFamilyDefaults() {
    DialogOnBench bench;
    QVERIFY(bench.Start());

    bench.Select(bench.DeviceItem(kQx62Index));
    bench.ClickButton(ControlIds::kRestoreButton);
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("加载默认配置值"));
    QCOMPARE(bench.Text(ControlIds::kVidEdit), QStringLiteral("5E2B"));
    QCOMPARE(bench.Text(ControlIds::kPidEdit), QStringLiteral("6B26"));
    QCOMPARE(bench.Text(ControlIds::kBcdDeviceEdit), QStringLiteral("0443"));
    QCOMPARE(bench.Text(ControlIds::kMaxPowerEdit), QStringLiteral("128"));
    QCOMPARE(bench.Text(ControlIds::kManufacturerEdit), QStringLiteral("ZOQDRV"));
    QCOMPARE(bench.Text(ControlIds::kProductEdit), QStringLiteral("USB Dual Serial"));
    // The serial is the telling field: this chip itself holds 6C41300476, while its VID and PID
    // equal the defaults. Without this comparison a plain read could pass for a restore.
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("6C41300468"));
    // Index 1 is \"Enable\", as the start-up test checks for this combo.
    QCOMPARE(bench.dialog->Form().ComboSelection(ControlIds::kWakeupCombo), 1);
    QVERIFY(bench.Checked(ControlIds::kManufacturerCheck));
    QVERIFY(!bench.Checked(ControlIds::kFlowControlCheck));

    // The compact family: the fields the layout lacks are disabled.
    bench.Select(bench.DeviceItem(kQx72Index));
    bench.ClickButton(ControlIds::kRestoreButton);
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("加载默认配置值"));
    QCOMPARE(bench.Text(ControlIds::kPidEdit), QStringLiteral("4C0E"));
    QCOMPARE(bench.Text(ControlIds::kMaxPowerEdit), QStringLiteral("98"));
    // The family default ends in 41 and the chip's own serial in 57. The read at the end of the
    // test tells the two apart by that.
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("4A6C2041"));
    QCOMPARE(bench.Text(ControlIds::kProductEdit), QStringLiteral("USB2.0 serial"));
    for (ControlId id :
         {ControlIds::kBcdDeviceEdit, ControlIds::kPowerModeCombo, ControlIds::kWakeupCombo,
          ControlIds::kManufacturerEdit, ControlIds::kFlowControlCheck})
        QVERIFY(!bench.Enabled(id));

    // Nothing reached the chip.
    bench.ClickButton(ControlIds::kReadButton);
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("4A6C2057"));
}

// The program's FILE.cfg argument: after the start has read the selected chip, the file is loaded
// into the form without a file dialog; a later Load asks the dialog again.
void LorvaneDlgTest::aStartFileIsLoadedIntoTheFormOnce() {
    DialogOnBench bench;
    // The file lies in the bench's own folder and is written before the start. Its ChipType is
    // QX62, and it carries a VID and serial that differ from the selected chip's, so the form
    // shows which source came last.
    const std::filesystem::path file = bench.Folder() / "opened.cfg";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the dialog reads it. Binary mode keeps the CRLF line ends as
    // written.
    std::ofstream(file, std::ios::binary)
        << "[MODULE]\r\nChipType=QX62\r\nVid=1234\r\nPid=0001\r\nBCD=0100\r\nPower=100\r\n"
           "Attributes=80\r\nCFG=E0\r\nSN=OPENED01\r\nPROD=Opened\r\nMAU=Maker\r\n";
    // Has to precede Start, which first reads the selected chip and then loads this file over it.
    // That order leaves VID 1234 in the form and the load message, not the read message, in the
    // status line.
    bench.dialog->LoadAtStart(file);
    QVERIFY(bench.Start());
    QCOMPARE(bench.Text(ControlIds::kVidEdit), QStringLiteral("1234"));
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("OPENED01"));
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("加载配置成功!"));
    // The recorded extensions serve as a count of file dialogs: none for the start file, then one
    // after the toolbar's Load.
    QVERIFY(bench.files.extensions.empty());

    bench.ClickToolbar(CommandIds::kLoadConfig);
    QCOMPARE(bench.files.extensions.size(), std::size_t{1});
    QCOMPARE(bench.Text(ControlIds::kVidEdit), QStringLiteral("1234"));
}

// The window keeps its writes in the same history as lorvane-cli, naming itself.
void LorvaneDlgTest::aWriteFromTheWindowIsKeptInTheHistory() {
    DialogOnBench bench;
    const std::filesystem::path state = bench.Folder() / "state";
    // Points the history into the bench's folder, so the test finds its own entries alone there
    // and leaves the user's real state folder untouched. It is set before the dialog starts.
    qputenv("XDG_STATE_HOME", QFile::encodeName(QString::fromStdString(state.string())));
    const bool started = bench.Start();
    QVERIFY(started);
    bench.Select(bench.DeviceItem(kQx62Index));
    auto* serial = bench.dialog->Controls().Get<QLineEdit>(ControlIds::kSerialEdit);
    serial->setFocus();
    // With the old text selected, the first typed character replaces it. Without this the new
    // serial would be joined to the old one.
    serial->selectAll();
    bench.Type(QStringLiteral("WIN0001"));
    bench.ClickButton(ControlIds::kWriteButton);
    qunsetenv("XDG_STATE_HOME");
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("写入配置成功"));
    const std::string history = FileBytes(state / "lorvane" / "history.jsonl");
    // Each entry ends with a newline, so the count of newlines is the count of entries: exactly
    // one for the single write, and none for the reads done on the way.
    QCOMPARE(std::count(history.begin(), history.end(), '\n'), 1);
    // The parts are searched for one by one, so other keys and their order may change freely. The
    // spelling without spaces around the colon has to stay.
    for (const char* part : {"\"program\":\"lorvane\"", "\"action\":\"write\"",
                             "\"chipName\":\"QX62\"", "\"outcome\":\"writeSucceeded\""})
        QVERIFY2(history.find(part) != std::string::npos, history.c_str());
}

// Saves a chip's configuration, spoils two fields of the form and loads the file again. The fields
// are spoiled in between so that a Load that does nothing cannot pass.
void LorvaneDlgTest::saveAndLoadRoundTrip() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.Select(bench.DeviceItem(kQx72Index));
    const std::filesystem::path file = bench.Folder() / "qx72.cfg";
    bench.files.saveAnswer = file;
    bench.ClickToolbar(CommandIds::kSaveConfig);
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("保存配置成功!"));
    // The dialog is offered the bare chip name, and the extension travels separately. Joining the
    // two is the file chooser's part, which has its own test.
    QCOMPARE(bench.files.proposedNames, std::vector<std::string>{"QX72"});
    QCOMPARE(bench.files.extensions, std::vector<std::string>{"cfg"});
    QVERIFY(std::filesystem::exists(file));

    bench.dialog->Form().SetText(ControlIds::kVidEdit, "1234");
    bench.dialog->Form().SetText(ControlIds::kSerialEdit, "X");
    bench.files.openAnswer = file;
    bench.ClickToolbar(CommandIds::kLoadConfig);
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("加载配置成功!"));
    QCOMPARE(bench.Text(ControlIds::kVidEdit), QStringLiteral("5E2B"));
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("4A6C2057"));
}

// Replaces the edit's text as the user does: a click into it, select all, type.
static void TypeInto(DialogOnBench& bench, ControlId id, const QString& text) {
    QWidget* edit = bench.Widget(id);
    // The click comes first because it gives the edit the focus, and the typed text goes to the
    // focused widget. Ctrl+A then selects the old content so that typing replaces it.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    bench.Type(text);
}

// Verify compares the chip with a .cfg file: the chip as it is now, not the form, and neither is
// changed; each field that differs is told with the chip's and the file's value.
void LorvaneDlgTest::verifyTellsWhetherTheChipMatchesAFile() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.Select(bench.DeviceItem(kQx62Index));
    const std::filesystem::path golden = bench.Folder() / "golden.cfg";
    // The golden file is made from the chip itself, so the first Verify compares a record with its
    // own copy and has to report no difference.
    bench.files.saveAnswer = golden;
    bench.ClickToolbar(CommandIds::kSaveConfig);
    bench.files.openAnswer = golden;
    bench.ClickToolbar(CommandIds::kVerifyConfig);
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("校验完成:芯片与配置文件一致"));
    // The box shows the same sentence as the status line, with its prefix. When nothing differs,
    // there is no list after it.
    QCOMPARE(bench.questions.toldTexts,
             std::vector<std::string>{"操作状态:校验完成:芯片与配置文件一致"});
    QCOMPARE(bench.files.extensions.back(), std::string("cfg"));

    // The chip gets another PID and no product string; the form then holds an edit not written.
    TypeInto(bench, ControlIds::kPidEdit, QStringLiteral("1234"));
    // The box was ticked, so this click clears it, and the write then leaves the chip without a
    // product string. Verify has to tell that as a missing value instead of an empty one.
    QTest::mouseClick(bench.Widget(ControlIds::kProductCheck), Qt::LeftButton);
    bench.ClickButton(ControlIds::kWriteButton);
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("写入配置成功"));
    // This edit is typed after the write and stays in the form only. If Verify looked at the form
    // it would find three differences, VID included; it has to find two.
    TypeInto(bench, ControlIds::kVidEdit, QStringLiteral("ABCD"));
    // Taken after the write, so a later comparison shows that Verify itself did not touch the
    // chip. The tree index 5 corresponds to folder 06 because the folders are numbered from one.
    const std::string memory = FileBytes(bench.Bench() / "06-qx62" / "memory.bin");

    bench.ClickToolbar(CommandIds::kVerifyConfig);
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("校验完成:芯片与配置文件有2处不同"));
    // The list follows after an empty line, one line for each field, the chip's value before the
    // file's: PID 1234 was written to the chip, while the golden file still holds 6B26.
    QCOMPARE(bench.questions.toldTexts.back(),
             std::string("操作状态:校验完成:芯片与配置文件有2处不同\n\n"
                         "Product ID 0x: 芯片 1234, 文件 6B26\n"
                         "Product String: 芯片 (无), 文件 USB Dual Serial"));
    QCOMPARE(bench.Text(ControlIds::kVidEdit), QStringLiteral("ABCD"));
    QCOMPARE(FileBytes(bench.Bench() / "06-qx62" / "memory.bin"), memory);

    // A file of another chip is a difference of its own, before the fields.
    bench.Select(bench.DeviceItem(kQx72Index));
    const std::filesystem::path compact = bench.Folder() / "qx72.cfg";
    bench.files.saveAnswer = compact;
    bench.ClickToolbar(CommandIds::kSaveConfig);
    bench.Select(bench.DeviceItem(kQx62Index));
    bench.files.openAnswer = compact;
    bench.ClickToolbar(CommandIds::kVerifyConfig);
    // Only the line about the chip types is looked for, between an empty line and the line that
    // follows it. The two layouts also differ in many fields, and their list is left open here.
    QVERIFY2(bench.questions.toldTexts.back().find("\n\n配置文件用于QX72芯片,当前芯片为QX62\n") !=
                 std::string::npos,
             bench.questions.toldTexts.back().c_str());
}

// Backup saves the chip's record behind its header; Restore writes it back after the user
// agreed, verified, and keeps it in the history.
void LorvaneDlgTest::backupAndRestoreBringBackTheChipsRecord() {
    DialogOnBench bench;
    const std::filesystem::path state = bench.Folder() / "state";
    qputenv("XDG_STATE_HOME", QFile::encodeName(QString::fromStdString(state.string())));
    const bool started = bench.Start();
    // Removed before the QVERIFY, because a failed one returns at once and would leave the
    // variable set for the tests that follow. The entries written later are still expected under
    // the state folder, so the place is settled during the start.
    qunsetenv("XDG_STATE_HOME");
    QVERIFY(started);
    bench.Select(bench.DeviceItem(kQx62Index));
    const std::filesystem::path memoryFile = bench.Bench() / "06-qx62" / "memory.bin";
    const std::string original = FileBytes(memoryFile);
    const std::filesystem::path backup = bench.Folder() / "qx62.bin";
    bench.files.saveAnswer = backup;
    bench.ClickToolbar(CommandIds::kBackupConfig);
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("备份成功!"));
    QCOMPARE(bench.files.proposedNames.back(), std::string("QX62"));
    QCOMPARE(bench.files.extensions.back(), std::string("bin"));
    const std::string saved = FileBytes(backup);
    // 20 bytes of header and 120 bytes of chip record, 140 in all. The chip's memory file is
    // exactly the part behind the header.
    QCOMPARE(saved.size(), std::size_t(20 + 120));
    // The length is given because the eighth byte is a zero. Built from the literal alone, the
    // string would end after seven characters and the comparison would fail.
    QCOMPARE(saved.substr(0, 8), std::string("LORVBAK\0", 8));
    QCOMPARE(saved.substr(20), original);

    TypeInto(bench, ControlIds::kSerialEdit, QStringLiteral("CHANGED"));
    bench.ClickButton(ControlIds::kWriteButton);
    const std::string changed = FileBytes(memoryFile);
    // Makes sure that the write really altered the chip. Otherwise the checks after the restore
    // would pass without anything having been restored.
    QVERIFY(changed != original);

    // Answered No, the chip keeps what it holds.
    bench.files.openAnswer = backup;
    // The question is answered by this flag. With false, Restore has to stop after asking, and
    // both the chip's memory and the form keep the changed serial.
    bench.questions.answer = false;
    bench.ClickToolbar(CommandIds::kRestoreConfig);
    QCOMPARE(bench.questions.texts.back(),
             std::string("把备份写入QX62芯片?芯片当前的配置将被备份中的配置替换。"));
    QCOMPARE(FileBytes(memoryFile), changed);
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("CHANGED"));

    bench.questions.answer = true;
    bench.ClickToolbar(CommandIds::kRestoreConfig);
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("恢复备份成功,已写入并校验"));
    // Byte for byte the record from before the change, not merely the same visible fields. The
    // form is refreshed too and shows the old serial again.
    QCOMPARE(FileBytes(memoryFile), original);
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), QStringLiteral("6C41300476"));
    const std::string history = FileBytes(state / "lorvane" / "history.jsonl");
    // One entry for the write and one for the agreed restore. The backup and the restore answered
    // with No leave no entry.
    QCOMPARE(std::count(history.begin(), history.end(), '\n'), 2);
    // Skips the first line, which belongs to the write, so the search below cannot be satisfied by
    // that entry.
    const std::string restoreLine = history.substr(history.find('\n') + 1);
    for (const char* part :
         {"\"action\":\"restore\"", "\"chipName\":\"QX62\"", "\"outcome\":\"restoreVerified\""})
        QVERIFY2(restoreLine.find(part) != std::string::npos, restoreLine.c_str());
}

// A backup of another chip type or a damaged one is refused before any question or write.
void LorvaneDlgTest::restoreRefusesAnotherChipsOrADamagedBackup() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.Select(bench.DeviceItem(kQx72Index));
    const std::filesystem::path compact = bench.Folder() / "qx72.bin";
    bench.files.saveAnswer = compact;
    bench.ClickToolbar(CommandIds::kBackupConfig);
    bench.Select(bench.DeviceItem(kQx62Index));
    const std::filesystem::path dual = bench.Folder() / "qx62.bin";
    bench.files.saveAnswer = dual;
    bench.ClickToolbar(CommandIds::kBackupConfig);
    std::string flipped = FileBytes(dual);
    // Byte 60 lies behind the 20 byte header, at offset 40 of the record. Flipping one bit keeps
    // the file's size of 140 bytes, so the damage can be noticed only through the checksum.
    flipped[60] = static_cast<char>(flipped[60] ^ 0x01);
    const std::filesystem::path damaged = bench.Folder() / "damaged.bin";
    std::ofstream(damaged, std::ios::binary) << flipped;

    const std::string memory = FileBytes(bench.Bench() / "06-qx62" / "memory.bin");
    // Three ways to be refused: a backup that is whole but from chip type 0x20 on a 0x60 chip, one
    // with a flipped bit, and a file name that this test never creates. Each has its own message.
    const struct {
        std::filesystem::path file;
        const char* status;
    } cases[] = {
        {compact, "备份来自类型为0x20的芯片,当前芯片类型为0x60,未写入"},
        {damaged, "备份文件已损坏(大小或校验和与记录不符),未写入"},
        {bench.Folder() / "golden.cfg", "无法读取备份文件!"},
    };
    // Every question would be answered with Yes. A case that slipped through to the question would
    // therefore go on to write, and both checks after the loop would catch it.
    bench.questions.answer = true;
    for (const auto& c : cases) {
        bench.files.openAnswer = c.file;
        bench.ClickToolbar(CommandIds::kRestoreConfig);
        QCOMPARE(bench.Text(ControlIds::kStatusLine), Status(c.status));
    }
    // No question was recorded at all, so the refusals came before the user was asked. The memory
    // comparison below adds that nothing was written either.
    QVERIFY(bench.questions.texts.empty());
    QCOMPARE(FileBytes(bench.Bench() / "06-qx62" / "memory.bin"), memory);
}

void LorvaneDlgTest::cancelledFileDialogsChangeNothing() {
    // Cancelling the Load dialog used to empty every field and report "加载配置失败!".
    for (const int command : {CommandIds::kLoadConfig, CommandIds::kSaveConfig}) {
        // Each command gets a fresh bench, so an effect of the cancelled Load cannot hide or cause
        // one in the Save case.
        DialogOnBench bench;
        QVERIFY(bench.Start());
        // An edited field is the most sensitive witness: it would be lost if the cancelled command
        // reloaded the chip or cleared the form. The product field beside it covers values that
        // came from the chip.
        bench.dialog->Form().SetText(ControlIds::kVidEdit, "1234");
        const QString status = bench.Text(ControlIds::kStatusLine);
        const QString product = bench.Text(ControlIds::kProductEdit);
        // An empty optional is the answer of a cancelled dialog. Both are cleared so that the loop
        // body suits either command.
        bench.files.openAnswer.reset();
        bench.files.saveAnswer.reset();
        bench.ClickToolbar(command);
        QCOMPARE(bench.Text(ControlIds::kStatusLine), status);
        QCOMPARE(bench.Text(ControlIds::kVidEdit), QStringLiteral("1234"));
        QCOMPARE(bench.Text(ControlIds::kProductEdit), product);
    }
}

// Uses the real file chooser and its QFileDialog, without a bench. The chip name contains a slash,
// which must not be taken for a folder.
void LorvaneDlgTest::saveDialogProposesTheChipNameWithTheExtension() {
    QTemporaryDir folder;
    QWidget owner;
    QtFileChooser chooser(owner);
    QStringList proposed;
    // Queued before the call below, which blocks until the dialog ends. The function then runs
    // inside the dialog's event loop and plays the user.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Config Files (*.cfg)")});
        dialog->setDirectory(folder.path());
        proposed = dialog->selectedFiles();
        // QFileDialog declares accept() as protected, so it is called by name through the
        // meta-object system. That takes the same way as the Save button and ends the dialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // A chip name is offered as a file name, never as a path into another folder.
    const std::optional<std::filesystem::path> chosen = chooser.ChooseSaveFile("QX75/QX82", "cfg");
    QVERIFY(chosen);
    // The slash becomes an underscore and the missing extension is added: QX75/QX82 turns into
    // QX75_QX82.cfg. The parent folder is compared separately, to show that the name did not lead
    // elsewhere.
    QCOMPARE(QString::fromStdString(chosen->filename().string()), QStringLiteral("QX75_QX82.cfg"));
    QCOMPARE(QString::fromStdString(chosen->parent_path().string()), folder.path());
}

void LorvaneDlgTest::generateDriver_data() {
    QTest::addColumn<bool>("install");
    QTest::newRow("answered Yes") << true;
    QTest::newRow("answered No") << false;
}

// The driver folder is made and shown in both rows. The answer decides only whether the installer
// is started, which is recorded here and not really run.
void LorvaneDlgTest::generateDriver() {
    QFETCH(bool, install);
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.Select(bench.DeviceItem(kQx62Index));
    bench.questions.answer = install;
    bench.ClickButton(ControlIds::kGenerateDriverButton);

    // The new folder is shown before the question. Without an install the status line keeps the
    // read's message; an install puts the installer's result there.
    QCOMPARE(bench.driverSystem->shownFolders.size(), std::size_t{1});
    // The folder's name is not fixed, so the test takes it from the record and checks its parent.
    // The count before it guarantees that there is a first element.
    const std::filesystem::path folder = bench.driverSystem->shownFolders.front();
    QVERIFY(std::filesystem::is_directory(folder));
    QCOMPARE(folder.parent_path(), bench.Folder() / "program");
    QCOMPARE(bench.questions.captions, std::vector<std::string>{"Lorvane"});
    if (!install) {
        QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("读取配置成功"));
        QVERIFY(bench.driverSystem->installerStarts.empty());
        return;
    }
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("驱动安装程序已成功结束(退出代码0)"));
    QCOMPARE(bench.driverSystem->installerStarts.size(), std::size_t{1});
    // The installer is started from inside the new folder, by full path, with that folder as its
    // working folder and the single argument /s.
    const InstallerStart& start = bench.driverSystem->installerStarts.front();
    QCOMPARE(start.program, folder / "SETUP.EXE");
    QCOMPARE(start.arguments, std::vector<std::string>{"/s"});
    QCOMPARE(start.workingFolder, folder);
}

// Both ways to the About box must lead to the same one. All texts seen by the first way are kept
// and compared as a whole with those seen by the second.
void LorvaneDlgTest::aboutFromToolbarAndContextMenu() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    QStringList seen;
    // Collects the title, then the labels, then the buttons, in the order findChildren gives. It
    // captures the list by reference, so the list has to be cleared before the second use.
    const auto recordAbout = [&seen](QWidget* modal) {
        auto* about = qobject_cast<CAboutDlg*>(modal);
        QVERIFY(about);
        seen << about->windowTitle();
        for (QLabel* label : about->findChildren<QLabel*>())
            seen << label->text();
        for (QPushButton* button : about->findChildren<QPushButton*>())
            seen << button->text();
    };
    OnNextModal(recordAbout);
    bench.ClickToolbar(CommandIds::kAbout);
    const QStringList fromToolbar = seen;
    QVERIFY(fromToolbar.contains(QStringLiteral("关于 Lorvane")));
    QVERIFY(fromToolbar.contains(QStringLiteral("Lorvane，V1.1")));
    QVERIFY(fromToolbar.contains(QStringLiteral("确定")));

    // The context menu holds the About item, which shows the same dialog.
    seen.clear();
    QString menuItem;
    // A context menu is a popup, not a modal window, so OnNextModal cannot find it and this timer
    // asks for the active popup instead. It runs while the menu is open.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* about = menu->actions().constFirst();
        menuItem = about->text();
        // Queued from inside the menu, just before the item is triggered, so that its timer meets
        // the About box and not the menu.
        OnNextModal(recordAbout);
        about->trigger();
        menu->close();
    });
    // The event needs both the position in the window and the one on the screen. sendEvent does
    // not take ownership, so the event can live on the stack.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            bench.dialog->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(bench.dialog.get(), &event);
    // The About box may open only after the menu has finished, so the comparison is repeated while
    // the event loop runs, until it holds or times out.
    QTRY_COMPARE(seen, fromToolbar);
    QCOMPARE(menuItem, QStringLiteral("关于 Lorvane(&A)..."));
}

// Reads the separate Devices window, which lists hardware and ports instead of selectable chips.
// The totals are checked first, then one device is compared column by column.
void LorvaneDlgTest::deviceManagerListsTheBench() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.ClickToolbar(CommandIds::kDeviceManager);
    DevicesWindow* devices = bench.dialog->Devices();
    QVERIFY(devices && devices->isVisible());
    QCOMPARE(devices->windowTitle(), QStringLiteral("设备管理"));
    auto* list = devices->findChild<QTreeWidget*>();
    QCOMPARE(list->columnCount(), 5);
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("实例ID"));
    QCOMPARE(list->headerItem()->text(3), QStringLiteral("端口"));
    // Only USB devices: the bench has no other serial ports, so no group for them.
    QCOMPARE(list->topLevelItemCount(), kBenchUsbDevices);
    // Column 3 is the port name, and it is filled on the child rows. Gathering the names over all
    // devices gives the 24 ports of the bench.
    QStringList ports;
    for (int device = 0; device < list->topLevelItemCount(); ++device) {
        for (int port = 0; port < list->topLevelItem(device)->childCount(); ++port)
            ports << list->topLevelItem(device)->child(port)->text(3);
    }
    QCOMPARE(ports.size(), kBenchPorts);

    // The last bench device as its description gives it: name, instance ID, driver, then its two
    // ports with their friendly names and drivers.
    const QTreeWidgetItem* harbor = list->topLevelItem(kBenchUsbDevices - 1);
    // Returns all columns of a row, empty ones included, so a value that lands in the wrong column
    // fails the comparison too.
    auto row = [](const QTreeWidgetItem* item) {
        QStringList texts;
        for (int column = 0; column < item->columnCount(); ++column)
            texts << item->text(column);
        return texts;
    };
    QCOMPARE(row(harbor),
             (QStringList{"QX62", "", "USB\\VID_3C1F&PID_0A05\\HI20240117", "", "QX75SER"}));
    QCOMPARE(harbor->childCount(), 2);
    QCOMPARE(row(harbor->child(0)),
             (QStringList{"HI-2 Dual Serial (ttyUSB22)", "", "", "ttyUSB22", "QX75SER"}));
    QCOMPARE(row(harbor->child(1)),
             (QStringList{"HI-2 Dual Serial (ttyUSB23)", "", "", "ttyUSB23", "QX75SER"}));
}

void LorvaneDlgTest::removedDeviceLeavesTheTree() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    // Deleting a device's folder is how the bench unplugs it. The change is noticed through the
    // event loop, which is why the next line waits for the count instead of checking it once.
    std::filesystem::remove_all(bench.Bench() / "01-qx71");
    QTRY_COMPARE(bench.UsbRoot()->childCount(), kBenchDevices - 1);
    QCOMPARE(bench.DeviceItem(0)->text(0), QStringLiteral("QX72 FwVer:2.4"));
    // One item is gone, so the last index falls from 11 to 10. The form had no edits, so after the
    // rebuild the last device is the current one again.
    QCOMPARE(bench.Tree()->currentItem(), bench.DeviceItem(kBenchDevices - 2));
}

void LorvaneDlgTest::deviceChangeWaitsForTheRunningCommand() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.Select(bench.DeviceItem(kQx72Index));
    const std::filesystem::path file = bench.Folder() / "qx72.cfg";
    bench.files.saveAnswer = file;
    // A device goes while the save dialog is open: the save still belongs to the device it started
    // on, and the tree is rebuilt once it has ended.
    bench.files.whileSaveDialogOpen = [&bench] {
        std::filesystem::remove_all(bench.Bench() / "01-qx71");
        // Lets the event loop run for 300 ms with the dialog still open, long enough for the
        // removal to be noticed. The tree has to keep all 12 items meanwhile.
        QTest::qWait(300);
        QCOMPARE(bench.UsbRoot()->childCount(), kBenchDevices);
    };
    bench.ClickToolbar(CommandIds::kSaveConfig);
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("保存配置成功!"));
    // The saved file names the chip that was selected when Save began, even though the device list
    // changed before the dialog was answered.
    QVERIFY(FileBytes(file).find("=QX72\r\n") != std::string::npos);
    QTRY_COMPARE(bench.UsbRoot()->childCount(), kBenchDevices - 1);
}

// While a station is running, the commands that touch the chip or the form are held back.
// Refreshing and the Devices window stay available, and the tree goes on following the hardware.
void LorvaneDlgTest::runningStationHoldsTheChipCommands() {
    DialogOnBench bench;
    QVERIFY(bench.Start());
    bench.Select(bench.DeviceItem(kQx72Index));
    // Kept as a witness: as long as this serial stands in the form, no other chip has been read.
    const QString qx72Serial = bench.Text(ControlIds::kSerialEdit);
    const ControlId held[] = {ControlIds::kReadButton, ControlIds::kWriteButton,
                              ControlIds::kRestoreButton, ControlIds::kGenerateDriverButton};
    const int heldToolbar[] = {CommandIds::kLoadConfig, CommandIds::kSaveConfig,
                               CommandIds::kVerifyConfig, CommandIds::kBackupConfig,
                               CommandIds::kRestoreConfig};

    bench.dialog->SetStationRunning(true);
    for (const ControlId id : held)
        QVERIFY2(!bench.Enabled(id), qPrintable(QString::number(id)));
    for (const int command : heldToolbar)
        QVERIFY2(!bench.ToolbarEnabled(command), qPrintable(QString::number(command)));
    QVERIFY(bench.ToolbarEnabled(CommandIds::kRefreshDevices));
    QVERIFY(bench.ToolbarEnabled(CommandIds::kDeviceManager));
    // Held commands do nothing even when asked for directly; a selection is not read.
    bench.dialog->OnCommand(CommandIds::kSaveConfig);
    bench.dialog->OnCommand(CommandIds::kBackupConfig);
    QVERIFY(bench.files.proposedNames.empty());
    bench.Select(bench.DeviceItem(kQx62Index));
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), qx72Serial);
    // The tree follows hot-plug, and the rebuild's selection does not read either.
    std::filesystem::remove_all(bench.Bench() / "01-qx71");
    QTRY_COMPARE(bench.UsbRoot()->childCount(), kBenchDevices - 1);
    QCOMPARE(bench.Text(ControlIds::kSerialEdit), qx72Serial);

    // After the station, the selected chip is read and the commands are back.
    bench.Select(bench.DeviceItem(kQx62Index - 1));
    // Ending the station reads the current selection at once, with no further click. The checks
    // after it expect the message and the new serial right away.
    bench.dialog->SetStationRunning(false);
    QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("读取配置成功"));
    QVERIFY(bench.Text(ControlIds::kSerialEdit) != qx72Serial);
    for (const ControlId id : held)
        QVERIFY2(bench.Enabled(id), qPrintable(QString::number(id)));
    for (const int command : heldToolbar)
        QVERIFY2(bench.ToolbarEnabled(command), qPrintable(QString::number(command)));
}

void LorvaneDlgTest::workInTheFormIsNotLost() {
    // Each case used to cost the user the form: Enter and Esc closed the window, a rebuild read
    // the last device over the edits, and a typed combo text showed one thing and wrote another.
    struct WindowCase {
        // Printed before the case runs, so a failure in the output can be matched to it.
        const char* name;
        // When true, VID is overtyped before the act, which gives the form an edit that is neither
        // written nor saved.
        bool typeIntoVid;
        std::function<void(DialogOnBench&)> act;
        // The reply to the question about closing: true lets the edits go and the window close,
        // false keeps both.
        bool answer;
        bool staysOpen;
        // How many questions the act may raise. Closing asks only when there are edits, so the
        // same Esc key gives 1 with them and 0 without.
        std::size_t questions;
        // Further checks after the act. It may be left empty, and calling an empty std::function
        // throws, so the loop tests it first.
        std::function<void(DialogOnBench&)> check;
    };
    // Builds an act for one key in one control. The key is sent to the window and not to the
    // widget, so it takes the way of a real key press: to the focused control first, then to the
    // dialog if the control leaves it.
    const auto press = [](ControlId id, Qt::Key key) {
        return [id, key](DialogOnBench& bench) {
            bench.Widget(id)->setFocus();
            QTest::keyClick(bench.dialog->windowHandle(), key);
        };
    };
    // After a refresh with edits, three things have to hold together: the typed VID, the selected
    // QX62 instead of the last device, and a status line that tells the user why nothing was read.
    const auto keptForm = [](DialogOnBench& bench) {
        QCOMPARE(bench.Text(ControlIds::kVidEdit), QStringLiteral("12"));
        QCOMPARE(bench.Tree()->currentItem(), bench.DeviceItem(kQx62Index));
        QCOMPARE(bench.Text(ControlIds::kStatusLine),
                 Status("设备列表已更新,表单中未写入的修改已保留"));
    };
    const WindowCase cases[] = {
        {"Enter in an edit", true, press(ControlIds::kVidEdit, Qt::Key_Return), false, true, 0, {}},
        {"Enter in a combo box",
         false,
         press(ControlIds::kPowerModeCombo, Qt::Key_Enter),
         false,
         true,
         0,
         {}},
        {"Esc with edits, kept",
         true,
         press(ControlIds::kVidEdit, Qt::Key_Escape),
         false,
         true,
         1,
         {}},
        {"Esc with edits, dropped",
         true,
         press(ControlIds::kVidEdit, Qt::Key_Escape),
         true,
         false,
         1,
         {}},
        {"Esc without edits",
         false,
         press(ControlIds::kVidEdit, Qt::Key_Escape),
         false,
         false,
         0,
         {}},
        {"the title bar's close with edits, kept",
         true,
         [](DialogOnBench& bench) { QVERIFY(!bench.dialog->close()); },
         false,
         true,
         1,
         {}},
        {"refresh with edits", true,
         [](DialogOnBench& bench) { bench.ClickToolbar(CommandIds::kRefreshDevices); }, false, true,
         0, keptForm},
        {"another chip plugged with edits", true,
         [](DialogOnBench& bench) {
             std::filesystem::remove_all(bench.Bench() / "01-qx71");
             QTRY_COMPARE(bench.UsbRoot()->childCount(), kBenchDevices - 1);
         },
         false, true, 0,
         [](DialogOnBench& bench) {
             QCOMPARE(bench.Text(ControlIds::kVidEdit), QStringLiteral("12"));
             // The item is compared by its text because the removal has shifted the indexes;
             // kQx62Index would now point at the next device.
             QCOMPARE(bench.Tree()->currentItem()->text(0), QStringLiteral("QX62 FwVer:6.2"));
         }},
        {"refresh without edits reads the last device", false,
         [](DialogOnBench& bench) { bench.ClickToolbar(CommandIds::kRefreshDevices); }, false, true,
         0,
         [](DialogOnBench& bench) {
             // The counterpart of the case with edits: nothing can be lost, so the refresh falls
             // back to the last device and reads it.
             QCOMPARE(bench.Tree()->currentItem(), bench.DeviceItem(kHarborIndex));
             QCOMPARE(bench.Text(ControlIds::kStatusLine), Status("读取配置成功"));
         }},
        {"typing into a combo box", false,
         [](DialogOnBench& bench) {
             bench.Widget(ControlIds::kPowerModeCombo)->setFocus();
             bench.Type(QStringLiteral("xyz"));
         },
         false, true, 0,
         [](DialogOnBench& bench) {
             auto* combo = bench.dialog->Controls().Get<QComboBox>(ControlIds::kPowerModeCombo);
             QVERIFY(!combo->isEditable());
             // A combo that cannot be edited takes letters as a search among its entries. None
             // begins with x, y or z, so the choice stays as it was.
             QCOMPARE(combo->currentText(), QStringLiteral("Bus-Powered"));
         }},
    };
    for (const WindowCase& c : cases) {
        qInfo() << c.name;
        // A new bench for each case, because several acts close the window or remove a device.
        DialogOnBench bench;
        QVERIFY(bench.Start());
        bench.Select(bench.DeviceItem(kQx62Index));
        // Set before the act, since the question is asked and answered while the act is still
        // running.
        bench.questions.answer = c.answer;
        if (c.typeIntoVid) {
            auto* vid = bench.dialog->Controls().Get<QLineEdit>(ControlIds::kVidEdit);
            vid->setFocus();
            vid->selectAll();
            // Typed as the user types: through the window, to the focused edit.
            bench.Type(QStringLiteral("12"));
            QCOMPARE(vid->text(), QStringLiteral("12"));
        }
        c.act(bench);
        QCOMPARE(bench.dialog->isVisible(), c.staysOpen);
        QCOMPARE(bench.questions.texts.size(), c.questions);
        // The text is read only when a question is expected; in the other cases the list is empty
        // and has no first element.
        if (c.questions > 0) {
            QCOMPARE(QString::fromStdString(bench.questions.texts.front()),
                     QStringLiteral("配置已修改，尚未写入芯片或保存到文件，是否关闭?"));
        }
        if (c.check)
            c.check(bench);
    }
}

void LorvaneDlgTest::missingPortLibraryEndsTheStart() {
    QTemporaryDir emptyFolder;
    // The path points into a folder that was just created and is empty, so loading has to fail on
    // any machine, whether or not the library is installed there.
    const std::string missing =
        QFile::encodeName(emptyFolder.filePath("libzqport.so")).toStdString();
    DialogOnBench bench(
        {[missing] { return std::move(platform::LoadDynamicPortLibrary(missing).library); },
         0x0409});
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The box exists only while RunModal runs, so its texts and icon are copied out here and
    // compared afterwards.
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
    });
    // Returns after the box has been closed, with the result that tells the caller why the dialog
    // never started. The empty tree and the hidden window below show that the start went no
    // further.
    QCOMPARE(bench.dialog->RunModal(), kLibraryMissingResult);
    QCOMPARE(title, QStringLiteral("Lorvane"));
    QCOMPARE(text, QStringLiteral("加载DLL文件失败！"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(bench.Tree()->topLevelItemCount(), 0);
    QVERIFY(!bench.dialog->isVisible());
}

// Every pairing of language and button. The language must change only the wording; the result
// follows the button alone.
void LorvaneDlgTest::missingMakersLibraryOffersTheBench_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("chooseBench");
    QTest::addColumn<int>("result");
    QTest::newRow("zh, bench") << false << true << kStartOnBenchResult;
    QTest::newRow("zh, quit") << false << false << kLibraryMissingResult;
    QTest::newRow("en, bench") << true << true << kStartOnBenchResult;
    QTest::newRow("en, quit") << true << false << kLibraryMissingResult;
}

// On the real system the box says where the maker's library goes and offers the bench; the
// button the user clicks decides the dialog's result.
void LorvaneDlgTest::missingMakersLibraryOffersTheBench() {
    QFETCH(bool, english);
    QFETCH(bool, chooseBench);
    QFETCH(int, result);
    SelectLanguage(english ? Language::English : Language::Chinese);
    std::string failure;
    // Declared before the dialog, as are the log, the sleeper and the driver system it is given.
    // Locals are destroyed in reverse order, so the dialog goes first and does not outlive what it
    // uses.
    const std::unique_ptr<platform::Backend> system =
        platform::CreateBackend({platform::BackendKind::RealSystem, {}, {}, {}}, failure);
    QVERIFY2(system, failure.c_str());
    RecordingDebugLog log;
    RecordingSleeper sleeper;
    RecordingDriverSystem drivers(QDir::tempPath().toStdString());
    // The library factory returns a null pointer, which stands for a library that could not be
    // loaded. The outcome thus does not depend on what the machine has installed.
    CLorvaneDlg dialog(DialogPlatform{*system, [] { return std::unique_ptr<PortLibrary>(); },
                                      drivers, log, sleeper, 0x0409, std::string()});
    QString text;
    QString details;
    QStringList buttons;
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        text = box->text();
        details = box->informativeText();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        // The button is found by its text in the language now selected, so this has to run before
        // the language is set back.
        const QString wanted =
            MessageString(chooseBench ? MessageId::StartOnBenchButton : MessageId::QuitButton);
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == wanted)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    const int ended = dialog.RunModal();
    // Both texts are fetched while the row's language is still selected. After the next
    // SelectLanguage call they would come out in Chinese and the English rows would fail.
    const QString failed = MessageString(MessageId::LibraryLoadFailed);
    const QString offer = MessageString(MessageId::LibraryOfferBench);
    // The language is shared by the whole program. It is set back before the comparisons, because
    // a failing one returns from here and would leave the later rows in English.
    SelectLanguage(Language::Chinese);
    QCOMPARE(ended, result);
    QCOMPARE(text, failed);
    QVERIFY2(details.contains(QStringLiteral("libzqport.so")), qPrintable(details));
    QVERIFY2(details.contains(QStringLiteral("/usr/local/lib")), qPrintable(details));
    QVERIFY(details.contains(offer));
    // Two buttons and no third, so the user has to choose between the bench and quitting. The
    // bench button's wording is spelled out below to check the translation itself.
    QCOMPARE(buttons.size(), 2);
    QVERIFY(buttons.contains(english ? QStringLiteral("Start on the simulated bench")
                                     : QStringLiteral("在模拟台上启动")));
}

// Supplies main() with the QApplication that the widgets need. The .moc file is included below it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(LorvaneDlgTest)
#include "LorvaneDlgTest.moc"
