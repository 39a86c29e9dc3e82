// SPDX-License-Identifier: Apache-2.0
// The Production window on a simulated bench in a temporary folder, with a SQLite store beside it:
// a job created from a .cfg file, a station that programs the chips plugged in, the main dialog
// held while it runs, and a window that stays responsive while a slow chip is written.
#include <QAction>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "DialogFixture.h"
#include "app/ProductionWindow.h"
#include "core/production/JobPlanning.h"
#include "store/SociProductionStore.h"
#include "support/BenchChips.h"
#include "support/GoldenProfiles.h"
#include "support/TempFolder.h"

using namespace lorvane;
using namespace lorvane::testing;

namespace {

// A unit takes a little while on the bench; waits allow for a loaded machine.
constexpr int kUnitWaitMilliseconds = 20000;

// The main dialog on its bench, its Production window open with the job LN3 (QX62, LN30000 to
// LN39999) created through the window.
class StationOnBench {
  public:
    StationOnBench() {
        if (!bench.Start())
            return;
        bench.ClickToolbar(CommandIds::kProductionMode);
        window = bench.dialog->Production();
        if (window == nullptr)
            return;
        const std::filesystem::path golden = bench.Folder() / "golden.cfg";
        WriteBytes(golden, kFullGolden);
        window->NewJobName()->setText(QStringLiteral("LN3"));
        window->ProfileFile()->setText(QString::fromStdString(golden.string()));
        window->SerialPrefix()->setText(QStringLiteral("LN3"));
        window->SerialFirst()->setText(QStringLiteral("0"));
        window->SerialWidth()->setValue(4);
        QTest::mouseClick(window->CreateJobButton(), Qt::LeftButton);
    }

    bool Ready() const { return window != nullptr && window->Jobs()->count() == 1; }

    // Starts the station and waits until it has taken the chips present: it then waits for
    // arrivals.
    bool Start() {
        QTest::mouseClick(window->StartButton(), Qt::LeftButton);
        return QTest::qWaitFor(
            [this] { return window->ResultPanel()->text() == QStringLiteral("等待芯片…"); });
    }
    void Stop() { QTest::mouseClick(window->StopButton(), Qt::LeftButton); }

    // A second connection to the window's store, as another program would open it.
    std::unique_ptr<store::SociProductionStore> OpenStore() const {
        std::string error;
        const auto address =
            store::ParseStoreAddress((bench.Folder() / "production.db").string(), error);
        StoreStatus status;
        return address ? store::SociProductionStore::Open(
                             *address, store::StoreOpening::CreateWhenMissing, status)
                       : nullptr;
    }

    QString Cell(int row, int column) const { return window->Units()->item(row, column)->text(); }

    DialogOnBench bench;
    ProductionWindow* window = nullptr;
};

}  // namespace

class ProductionWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void aJobOnTheBenchPassesTwoChipsAndFailsAnotherFamily();
    void theMainDialogIsHeldWhileTheStationRuns();
    void theWindowStaysResponsiveWhileASlowChipIsWritten();
    void aJobThatCannotBeMadeIsRefused();
    void aTechnicianTypesCreatesAndStartsBesideTheRunningMainWindow();
    void theProgramCanOpenTheOperatorsViewOfAJobAtStart();
};

void ProductionWindowTest::aJobOnTheBenchPassesTwoChipsAndFailsAnotherFamily() {
    StationOnBench station;
    QVERIFY(station.Ready());
    ProductionWindow& window = *station.window;
    QVERIFY(!window.windowTitle().isEmpty());
    QVERIFY(window.windowTitle().startsWith(QStringLiteral("生产模式 — 模拟台 ")));
    // Without a name the station takes the host's and the first free number.
    QVERIFY(window.StationName()->text().isEmpty());
    QVERIFY(window.StoreLabel()->text().endsWith(QStringLiteral("production.db")));
    QCOMPARE(window.NextSerial()->text(), QStringLiteral("下一个序列号: LN30000"));
    // The QX72 goes now and comes back while the station runs, as a chip of another family.
    const std::filesystem::path benchFolder = station.bench.Bench();
    std::filesystem::remove_all(benchFolder / "02-qx72");

    QVERIFY(station.Start());
    QVERIFY(window.StationRunning());
    QCOMPARE(window.StatusLine()->text(), QStringLiteral("工位已启动; 已插入的芯片 11 个"));
    const QString stationName = QSysInfo::machineHostName() + QStringLiteral("-1");
    QCOMPARE(window.StationName()->text(), stationName);
    QVERIFY(!window.StartButton()->isEnabled());

    const int panelHeight = window.ResultPanel()->height();
    const int detailHeight = window.ResultDetail()->height();
    QVERIFY(PlugQx62(benchFolder, "q0", 0));
    QTRY_COMPARE_WITH_TIMEOUT(window.Units()->rowCount(), 1, kUnitWaitMilliseconds);
    QCOMPARE(window.ResultPanel()->text(), QStringLiteral("PASS LN30000"));
    QVERIFY(PlugQx62(benchFolder, "q1", 1));
    QTRY_COMPARE_WITH_TIMEOUT(window.Units()->rowCount(), 2, kUnitWaitMilliseconds);
    QCOMPARE(window.ResultPanel()->text(), QStringLiteral("PASS LN30001"));
    QVERIFY(station.bench.backend->Bench()->Plug("02-qx72"));
    QTRY_COMPARE_WITH_TIMEOUT(window.Units()->rowCount(), 3, kUnitWaitMilliseconds);
    QCOMPARE(window.ResultPanel()->text(), QStringLiteral("FAIL"));
    QCOMPARE(window.ResultDetail()->text(),
             QStringLiteral("芯片型号不对（本任务用于 QX62）\n请把这块板放到一边"));
    // The panel keeps its size whatever it says.
    QCOMPARE(window.ResultPanel()->height(), panelHeight);
    QCOMPARE(window.ResultDetail()->height(), detailHeight);

    // Newest first: time, serial, port, chip, outcome.
    QCOMPARE(station.Cell(0, 1), QString());
    QCOMPARE(station.Cell(0, 3), QStringLiteral("QX72"));
    QCOMPARE(station.Cell(0, 4), QStringLiteral("FAIL 芯片型号不对（本任务用于 QX62）"));
    QCOMPARE(station.Cell(1, 1), QStringLiteral("LN30001"));
    QCOMPARE(station.Cell(1, 2), QStringLiteral("q1a"));
    QCOMPARE(station.Cell(1, 4), QStringLiteral("PASS"));
    QCOMPARE(station.Cell(2, 1), QStringLiteral("LN30000"));
    QVERIFY(!station.Cell(2, 0).isEmpty());
    QCOMPARE(window.Counts()->text(), QStringLiteral("通过 2    失败 1    作废 0    剩余 9998"));
    QCOMPARE(window.NextSerial()->text(), QStringLiteral("下一个序列号: LN30002"));

    station.Stop();
    QTRY_VERIFY(!window.StationRunning());
    QVERIFY(window.StartButton()->isEnabled());

    // The store holds the three units under the station's name.
    const auto store = station.OpenStore();
    QVERIFY(store);
    const StoreResult<Job> job = store->FindJob("LN3");
    QVERIFY(job.Ok());
    const StoreResult<std::vector<UnitRecord>> units = store->ListUnits(job.value.id, 0);
    QVERIFY(units.Ok());
    QCOMPARE(units.value.size(), std::size_t(3));
    QCOMPARE(units.value[0].serial, std::string("LN30000"));
    QCOMPARE(units.value[0].outcome, UnitOutcome::Pass);
    QCOMPARE(units.value[1].serial, std::string("LN30001"));
    QCOMPARE(units.value[2].outcome, UnitOutcome::Fail);
    QCOMPARE(units.value[2].reason, std::string("wrong-family QX62"));
    for (const UnitRecord& unit : units.value)
        QCOMPARE(unit.station, stationName.toStdString());

    // The report: a header and one line a unit.
    const std::filesystem::path csv = station.bench.Folder() / "report.csv";
    QVERIFY(window.ExportReport(QString::fromStdString(csv.string())));
    const std::string report = ReadBytes(csv);
    QVERIFY(report.starts_with("job,station,serial,outcome,"));
    QCOMPARE(std::count(report.begin(), report.end(), '\n'), std::ptrdiff_t(4));
    QVERIFY(report.find(",LN30001,PASS,") != std::string::npos);
}

void ProductionWindowTest::theMainDialogIsHeldWhileTheStationRuns() {
    StationOnBench station;
    QVERIFY(station.Ready());
    const ControlId held[] = {ControlIds::kReadButton, ControlIds::kWriteButton,
                              ControlIds::kRestoreButton, ControlIds::kGenerateDriverButton};
    const int devices = station.bench.UsbRoot()->childCount();

    QVERIFY(station.Start());
    for (const ControlId id : held)
        QVERIFY2(!station.bench.Enabled(id), qPrintable(QString::number(id)));
    QVERIFY(!station.bench.ToolbarEnabled(CommandIds::kLoadConfig));
    QVERIFY(!station.bench.ToolbarEnabled(CommandIds::kSaveConfig));
    // The station owns the chip it works on; the main dialog's tree still follows the arrival.
    QVERIFY(PlugQx62(station.bench.Bench(), "q0", 0));
    QTRY_COMPARE_WITH_TIMEOUT(station.window->Units()->rowCount(), 1, kUnitWaitMilliseconds);
    QCOMPARE(station.window->ResultPanel()->text(), QStringLiteral("PASS LN30000"));
    QTRY_COMPARE(station.bench.UsbRoot()->childCount(), devices + 1);

    station.Stop();
    QTRY_VERIFY(!station.window->StationRunning());
    for (const ControlId id : held)
        QVERIFY2(station.bench.Enabled(id), qPrintable(QString::number(id)));
    QVERIFY(station.bench.ToolbarEnabled(CommandIds::kLoadConfig));
    QVERIFY(station.bench.ToolbarEnabled(CommandIds::kSaveConfig));
}

void ProductionWindowTest::theWindowStaysResponsiveWhileASlowChipIsWritten() {
    StationOnBench station;
    QVERIFY(station.Ready());
    ProductionWindow& window = *station.window;
    const auto store = station.OpenStore();
    QVERIFY(store);
    const StoreResult<Job> job = store->FindJob("LN3");
    QVERIFY(job.Ok());
    const auto unitsInProgress = [&store, &job] {
        const StoreResult<JobCounts> counts = store->CountUnits(job.value);
        return counts.Ok() ? counts.value.inProgress : std::size_t(99);
    };

    QVERIFY(station.Start());
    QVERIFY(PlugQx62(station.bench.Bench(), "slow", 0, "WriteDelay=3000\r\n"));
    // The serial is taken and the chip is being written: the event loop still runs (this wait
    // sees it), and the window answers a close at once.
    QTRY_COMPARE_WITH_TIMEOUT(unitsInProgress(), std::size_t(1), kUnitWaitMilliseconds);
    QTRY_COMPARE(window.ResultPanel()->text(), QStringLiteral("正在写入 LN30000（端口 slowa）…"));
    window.close();
    QCOMPARE(window.StatusLine()->text(), QStringLiteral("正在完成当前芯片, 然后停止…"));
    QVERIFY(!window.StopButton()->isEnabled());
    QVERIFY(window.isVisible());
    QCOMPARE(unitsInProgress(), std::size_t(1));

    // The unit ends written, verified and logged; then the window closes.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kUnitWaitMilliseconds);
    QCOMPARE(window.ResultPanel()->text(), QStringLiteral("PASS LN30000"));
    QCOMPARE(unitsInProgress(), std::size_t(0));
    QCOMPARE(store->CountUnits(job.value).value.passed, std::size_t(1));
    QVERIFY(station.bench.Enabled(ControlIds::kWriteButton));
}

void ProductionWindowTest::aJobThatCannotBeMadeIsRefused() {
    StationOnBench station;
    QVERIFY(station.Ready());
    ProductionWindow& window = *station.window;
    struct Case {
        const char* name;
        const char* prefix;
        int width;
        const char* status;
    };
    const Case cases[] = {
        {"LN3", "X", 4, "无法创建任务: 名为 LN3 的任务已存在"},
        {"long", "LN34567", 4, "无法创建任务: 序列号有 11 个字符；该系列的序列号块只能存 10 个"},
        {"", "X", 4, "请输入任务名称"},
    };
    for (const Case& c : cases) {
        window.NewJobName()->setText(QString::fromUtf8(c.name));
        window.SerialPrefix()->setText(QString::fromUtf8(c.prefix));
        window.SerialWidth()->setValue(c.width);
        QTest::mouseClick(window.CreateJobButton(), Qt::LeftButton);
        QCOMPARE(window.StatusLine()->text(), QString::fromUtf8(c.status));
    }
    window.ProfileFile()->setText(
        QString::fromStdString((station.bench.Folder() / "none.cfg").string()));
    window.NewJobName()->setText(QStringLiteral("other"));
    QTest::mouseClick(window.CreateJobButton(), Qt::LeftButton);
    QVERIFY(window.StatusLine()->text().startsWith(QStringLiteral("无法读取配置文件 ")));
    QCOMPARE(window.Jobs()->count(), 1);

    // A job another program adds is listed the next time the window is shown; the selection
    // stays.
    const auto store = station.OpenStore();
    QVERIFY(store);
    JobRequest request;
    request.name = "LN4";
    request.profile = kFullGolden;
    request.serialPrefix = "LN4";
    request.serialWidth = 4;
    const JobPlanResult planned = PlanJob(request);
    QVERIFY(store->CreateJob(planned.plan, {"", "host", "", "2026-12-21T10:00:00.000Z"}).Ok());
    window.hide();
    station.bench.ClickToolbar(CommandIds::kProductionMode);
    QVERIFY(window.isVisible());
    QCOMPARE(window.Jobs()->count(), 2);
    QCOMPARE(window.Jobs()->currentText(), QStringLiteral("LN3"));
}

namespace {

// A click and typing as the window system delivers them: to the window, at the widget's place, so
// that a window another one blocks (a modal dialog's run) gets none of them.
void ClickThroughWindow(QWidget* widget) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

void TypeThroughWindow(QWidget* widget, const QString& text) {
    ClickThroughWindow(widget);
    for (const QChar character : text)
        QTest::keyClick(widget->window()->windowHandle(), character.toLatin1());
}

// Ends the dialog's run when the driving code leaves, however it leaves (a failed check returns).
struct EndsTheDialog {
    CLorvaneDlg& dialog;
    ~EndsTheDialog() { dialog.done(0); }
};

}  // namespace

void ProductionWindowTest::aTechnicianTypesCreatesAndStartsBesideTheRunningMainWindow() {
    DialogOnBench bench;
    QVERIFY(bench.dialog);
    const std::filesystem::path golden = bench.Folder() / "golden.cfg";
    WriteBytes(golden, kFullGolden);
    bool driven = false;
    // Driven from inside the main window's own run, as a person meets the two windows.
    QTimer::singleShot(0, [&] {
        const EndsTheDialog ends{*bench.dialog};
        QVERIFY(QTest::qWaitForWindowExposed(bench.dialog.get()));
        ClickThroughWindow(bench.dialog->ToolBar()->widgetForAction(
            bench.ToolbarAction(CommandIds::kProductionMode)));
        ProductionWindow* window = bench.dialog->Production();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        TypeThroughWindow(window->NewJobName(), QStringLiteral("LN3"));
        TypeThroughWindow(window->ProfileFile(), QString::fromStdString(golden.string()));
        TypeThroughWindow(window->SerialPrefix(), QStringLiteral("LN3"));
        ClickThroughWindow(window->CreateJobButton());
        QCOMPARE(window->StatusLine()->text(), QStringLiteral("已创建任务 LN3"));
        QCOMPARE(window->Jobs()->currentText(), QStringLiteral("LN3"));

        TypeThroughWindow(window->OperatorName(), QStringLiteral("Wang"));
        QCOMPARE(window->StartButton()->text(), QStringLiteral("开始 (F5)"));
        QCOMPARE(window->StopButton()->text(), QStringLiteral("停止 (F6)"));
        QTest::keyClick(window->windowHandle(), Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(window->ResultPanel()->text(), QStringLiteral("等待芯片…"),
                                  kUnitWaitMilliseconds);
        QVERIFY(!bench.Enabled(ControlIds::kWriteButton));
        QVERIFY(PlugQx62(bench.Bench(), "q0", 0, "WriteDelay=500\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(window->ResultPanel()->text(),
                                  QStringLiteral("正在写入 LN30000（端口 q0a）…"),
                                  kUnitWaitMilliseconds);
        QTRY_COMPARE_WITH_TIMEOUT(window->ResultPanel()->text(), QStringLiteral("PASS LN30000"),
                                  kUnitWaitMilliseconds);
        // The main window answers meanwhile: its tree follows the arrival.
        QTRY_VERIFY_WITH_TIMEOUT(
            bench.Tree()
                    ->findItems(QStringLiteral("q0a"), Qt::MatchContains | Qt::MatchRecursive)
                    .size() > 0,
            kUnitWaitMilliseconds);
        // The PASS stays until its chip is removed: taken out of the bench, it is kept beside it.
        const std::filesystem::path plugged = bench.Bench() / "q0";
        const std::filesystem::path away = bench.Folder() / "q0-away";
        std::filesystem::rename(plugged, away);
        QTRY_COMPARE_WITH_TIMEOUT(window->ResultPanel()->text(), QStringLiteral("等待芯片…"),
                                  kUnitWaitMilliseconds);
        QTest::keyClick(window->windowHandle(), Qt::Key_F6);
        QTRY_VERIFY_WITH_TIMEOUT(!window->StationRunning(), kUnitWaitMilliseconds);
        QVERIFY(bench.Enabled(ControlIds::kWriteButton));

        // Verify only: the programmed chip plugged again is checked, not written.
        ClickThroughWindow(window->VerifyOnly());
        QVERIFY(window->VerifyOnly()->isChecked());
        QTest::keyClick(window->windowHandle(), Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(window->ResultPanel()->text(), QStringLiteral("等待芯片…"),
                                  kUnitWaitMilliseconds);
        std::filesystem::rename(away, plugged);
        QTRY_COMPARE_WITH_TIMEOUT(window->ResultPanel()->text(), QStringLiteral("校验通过 LN30000"),
                                  kUnitWaitMilliseconds);
        QTest::keyClick(window->windowHandle(), Qt::Key_F6);
        QTRY_VERIFY_WITH_TIMEOUT(!window->StationRunning(), kUnitWaitMilliseconds);
        QCOMPARE(window->NextSerial()->text(), QStringLiteral("下一个序列号: LN30001"));

        // The store holds both units with the operator typed in.
        std::string error;
        const auto address =
            store::ParseStoreAddress((bench.Folder() / "production.db").string(), error);
        StoreStatus status;
        const auto store =
            store::SociProductionStore::Open(*address, store::StoreOpening::Existing, status);
        QVERIFY(store);
        const StoreResult<Job> job = store->FindJob("LN3");
        QVERIFY(job.Ok());
        const std::vector<UnitRecord> units = store->ListUnits(job.value.id, 0).value;
        QCOMPARE(units.size(), std::size_t(2));
        QCOMPARE(units[0].outcome, UnitOutcome::Pass);
        QCOMPARE(units[1].outcome, UnitOutcome::CheckPass);
        QCOMPARE(units[1].serial, std::string("LN30000"));
        for (const UnitRecord& unit : units)
            QCOMPARE(unit.operatorName, std::string("Wang"));
        driven = true;
    });
    QCOMPARE(bench.dialog->RunModal(), 0);
    QVERIFY(driven);
}

void ProductionWindowTest::theProgramCanOpenTheOperatorsViewOfAJobAtStart() {
    struct Case {
        ProductionStartup startup;
        bool operatorView;
        const char* status;
    };
    const Case cases[] = {
        {{"LN3", "line-7", "Wang"}, true, ""},
        {{"", "line-7", ""}, false, ""},
        {{"LN9", "", ""}, false, "没有名为 LN9 的任务"},
    };
    for (const Case& c : cases) {
        DialogOnBench bench;
        QVERIFY(bench.dialog);
        // The job, made by another program before the start.
        {
            std::string error;
            const auto address =
                store::ParseStoreAddress((bench.Folder() / "production.db").string(), error);
            StoreStatus status;
            const auto store = store::SociProductionStore::Open(
                *address, store::StoreOpening::CreateWhenMissing, status);
            QVERIFY(store);
            JobRequest request;
            request.name = "LN3";
            request.profile = kFullGolden;
            request.serialPrefix = "LN3";
            request.serialWidth = 4;
            QVERIFY(
                store
                    ->CreateJob(PlanJob(request).plan, {"", "host", "", "2026-12-21T10:00:00.000Z"})
                    .Ok());
        }
        bool driven = false;
        QTimer::singleShot(0, [&] {
            const EndsTheDialog ends{*bench.dialog};
            ProductionWindow* window = bench.dialog->Production();
            QVERIFY(window);
            QVERIFY(window->isVisible());
            QCOMPARE(window->Jobs()->currentText(), QStringLiteral("LN3"));
            QCOMPARE(window->NewJobGroup()->isVisible(), !c.operatorView);
            QCOMPARE(window->isFullScreen(), c.operatorView);
            if (!c.startup.station.empty())
                QCOMPARE(window->StationName()->text(), QString::fromStdString(c.startup.station));
            QCOMPARE(window->StatusLine()->text(), QString::fromUtf8(c.status));
            driven = true;
        });
        QCOMPARE(bench.dialog->RunModal(c.startup), 0);
        QVERIFY(driven);
    }
}

QTEST_MAIN(ProductionWindowTest)
#include "ProductionWindowTest.moc"
