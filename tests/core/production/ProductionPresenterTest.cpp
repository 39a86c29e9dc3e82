// SPDX-License-Identifier: Apache-2.0
// The Production window's logic over an in-memory view and a SQLite store in a temporary folder:
// the job's creation and the start's checks, the controls a running station holds, what the result
// panel and the socket tiles show through a station's events, and the texts in both languages.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "core/production/ProductionPresenter.h"
#include "platform/RealFiles.h"
#include "store/SociProductionStore.h"
#include "support/GoldenProfiles.h"
#include "support/ScopedLanguage.h"
#include "support/TempFolder.h"

namespace lorvane::testing {
namespace {

// Drives the Production window's presenter the way a window and a station would, and checks what
// it shows. The view here only stores what it is told, the clock stands still, and the store is a
// real SQLite file in a temporary folder. A fixture wires them together and can create a job and
// start a station on it. No station runs: the tests call the presenter's event methods themselves,
// in the order a station would report them. Results reach the panel through those calls, while
// counts and recent units come from a view read back from the store.
class InMemoryView : public ProductionView {
  public:
    std::map<ProductionField, std::string> fields;
    // Sound is on from the start, and a check that is missing from the map reads as off.
    std::map<ProductionCheck, bool> checks{{ProductionCheck::Sound, true}};
    // Tests read this with the index operator, which adds a missing control as false. A control
    // the presenter never set therefore looks the same as a disabled one.
    std::map<ProductionControl, bool> enabled;
    std::vector<JobChoice> jobs;
    std::optional<std::size_t> selected;
    std::string store;
    ResultPanel panel;
    std::vector<SocketTile> tiles;
    std::string counts;
    std::string nextSerial;
    std::vector<UnitRow> units;
    std::string status;
    bool operatorView = false;
    // Sounds pile up here, unlike the other values, which keep just the latest call. The tests can
    // therefore count them and notice one that should not have played.
    std::vector<ResultSound> sounds;

    std::string FieldText(ProductionField field) const override {
        // The method is const, so it looks the field up without inserting it. A field nobody
        // filled reads as empty text, like an empty edit box.
        const auto found = fields.find(field);
        return found == fields.end() ? std::string() : found->second;
    }
    void SetFieldText(ProductionField field, const std::string& text) override {
        fields[field] = text;
    }
    bool Checked(ProductionCheck check) const override {
        const auto found = checks.find(check);
        return found != checks.end() && found->second;
    }
    void SetEnabled(ProductionControl control, bool on) override { enabled[control] = on; }
    void ShowJobs(const std::vector<JobChoice>& shown, std::optional<std::size_t> at) override {
        jobs = shown;
        selected = at;
    }
    void ShowStore(const std::string& text) override { store = text; }
    void ShowPanel(const ResultPanel& shown) override { panel = shown; }
    void ShowTiles(const std::vector<SocketTile>& shown) override { tiles = shown; }
    void ShowCounts(const std::string& countsText, const std::string& next) override {
        counts = countsText;
        nextSerial = next;
    }
    void ShowUnits(const std::vector<UnitRow>& rows) override { units = rows; }
    void ShowStatus(const std::string& text) override { status = text; }
    void ShowOperatorView() override { operatorView = true; }
    void PlaySound(ResultSound sound) override { sounds.push_back(sound); }
};

// A constant time keeps stored and shown times the same from run to run.
class FixedClock : public StationClock {
  public:
    std::string Now() override { return "2026-12-21T10:00:00.000Z"; }
};

// The presenter over a store with the job LN3 (QX62, LN30000 to LN39999) made through it.
struct PresenterOnStore {
    PresenterOnStore() {
        std::string error;
        const auto address = store::ParseStoreAddress((folder / "production.db").string(), error);
        StoreStatus status;
        store = store::SociProductionStore::Open(*address, store::StoreOpening::CreateWhenMissing,
                                                 status);
        // A constructor cannot use the fatal ASSERT macros, because they return from the function,
        // so a failed opening is reported with EXPECT.
        EXPECT_TRUE(status.Ok()) << status.message;
        WriteBytes(folder / "golden.cfg", kFullGolden);
        presenter = std::make_unique<ProductionPresenter>(
            ProductionPresenterServices{view, files, clock, "host-a"}, store.get(), "");
        // This first fill of the view is what lets the tests check the store's name, the job list
        // and the headline right after construction.
        presenter->OnShown();
    }

    // All six fields are written on each call, so a test can spoil one of them and call this again
    // to start from a valid form. The empty last number leaves the range open up to what width 4
    // allows.
    void FillNewJob(const std::string& name) {
        view.fields[ProductionField::NewJobName] = name;
        view.fields[ProductionField::ProfileFile] = (folder / "golden.cfg").string();
        view.fields[ProductionField::SerialPrefix] = "LN3";
        view.fields[ProductionField::SerialFirst] = "0";
        view.fields[ProductionField::SerialWidth] = "4";
        view.fields[ProductionField::SerialLast] = "";
    }
    void CreateJob() {
        FillNewJob("LN3");
        presenter->OnCreateJob();
    }
    // The job made and a station started on it, waiting for chips.
    bool StartStation() {
        CreateJob();
        // OnStart only returns an order and launches nothing. The station's answer is given by
        // hand below, with an empty start: no chips present and no spoiled serials.
        if (!presenter->OnStart())
            return false;
        presenter->OnStationStarted("host-a-1", {});
        return true;
    }
    // This reads the store afresh on each call, so the result includes units recorded since the
    // last one.
    JobView View() { return LoadJobView(*store, "LN3").value; }

    // Members are destroyed in reverse order of declaration. The presenter goes first, while the
    // store and view it was given still exist, and the folder goes last, after the store using a
    // file in it has been closed.
    TempFolder folder;
    ProfileStore& files = platform::RealFiles();
    FixedClock clock;
    std::unique_ptr<store::SociProductionStore> store;
    InMemoryView view;
    std::unique_ptr<ProductionPresenter> presenter;
};

// A unit's progress or end as the station reports it: the chip `key` on `port`.
UnitResult Unit(const char* key, const char* port, UnitOutcome outcome,
                std::optional<std::uint64_t> number = std::nullopt, const char* reason = "") {
    UnitResult result;
    result.chipKey = key;
    result.unit.port = port;
    result.unit.outcome = outcome;
    result.unit.serialNumber = number;
    // A unit without a number gets no serial text. Otherwise the number is padded to the job's
    // width of 4, so 5 becomes LN30005. The number must have at most four digits, because the
    // count of zeros is an unsigned subtraction from 4.
    if (number)
        result.unit.serial =
            "LN3" + std::string(4 - std::to_string(*number).size(), '0') + std::to_string(*number);
    result.unit.reason = reason;
    return result;
}

TEST(ProductionPresenter, ANewJobIsCheckedThenListedWithItsCountsAndNextSerial) {
    PresenterOnStore station;
    InMemoryView& view = station.view;
    EXPECT_TRUE(view.store.ends_with("production.db")) << view.store;
    EXPECT_TRUE(view.jobs.empty());
    EXPECT_FALSE(view.enabled[ProductionControl::Start]);
    EXPECT_EQ(view.panel.state, PanelState::Idle);

    struct Case {
        ProductionField field;
        const char* text;
        const char* status;
    };
    // Each row spoils a single field of a valid form. The last one gives a 7-character prefix and
    // a width of 4, so 11 characters against a block of 10.
    const Case refusals[] = {
        {ProductionField::NewJobName, "  ", "请输入任务名称"},
        {ProductionField::SerialFirst, "12a", "起始号和结束号须为十进制数"},
        {ProductionField::SerialLast, "-1", "起始号和结束号须为十进制数"},
        {ProductionField::SerialPrefix, "LN34567",
         "无法创建任务: 序列号有 11 个字符；该系列的序列号块只能存 10 个"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.status);
        station.FillNewJob("LN3");
        view.fields[c.field] = c.text;
        station.presenter->OnCreateJob();
        EXPECT_EQ(view.status, c.status);
        // The list stays empty after each refusal, so nothing was half created.
        EXPECT_TRUE(view.jobs.empty());
    }
    station.FillNewJob("LN3");
    view.fields[ProductionField::ProfileFile] = (station.folder / "none.cfg").string();
    station.presenter->OnCreateJob();
    EXPECT_TRUE(view.status.starts_with("无法读取配置文件 ")) << view.status;

    station.CreateJob();
    EXPECT_EQ(view.status, "已创建任务 LN3");
    ASSERT_EQ(view.jobs.size(), 1u);
    EXPECT_EQ(view.selected, 0u);
    // The range runs from 0 to 9999 inclusive, which leaves 10000 serials.
    EXPECT_EQ(view.counts, "通过 0    失败 0    作废 0    剩余 10000");
    EXPECT_EQ(view.nextSerial, "下一个序列号: LN30000");
    EXPECT_TRUE(view.enabled[ProductionControl::Start]);
    EXPECT_TRUE(view.enabled[ProductionControl::Export]);
    // A second job of that name is the store's refusal.
    station.presenter->OnCreateJob();
    EXPECT_EQ(view.status, "无法创建任务: 名为 LN3 的任务已存在");

    // A closed job is listed as closed and cannot be started.
    ASSERT_TRUE(station.store->CloseJob("LN3", {"", "host-a", "", station.clock.Now()}).Ok());
    // The job was closed directly in the store, without the presenter, so the window has to be
    // shown again for the list to be read anew.
    station.presenter->OnShown();
    EXPECT_EQ(view.jobs[0].shown, "LN3（已关闭）");
    EXPECT_FALSE(station.presenter->OnStart());
    EXPECT_EQ(view.status, "任务已关闭");
}

TEST(ProductionPresenter, TheStartOrdersTheStationAsTypedAndHoldsTheControlsUntilItStops) {
    PresenterOnStore station;
    InMemoryView& view = station.view;
    EXPECT_FALSE(station.presenter->OnStart());
    EXPECT_EQ(view.status, "请选择任务");
    station.CreateJob();

    // Names with control characters are refused; empty ones are the default.
    view.fields[ProductionField::OperatorName] = "Wang\x1b[2J";
    EXPECT_FALSE(station.presenter->OnStart());
    EXPECT_TRUE(view.status.starts_with("无法启动工位: 操作员名称")) << view.status;
    EXPECT_FALSE(station.presenter->StationRunning());

    // The spaces around the name are removed before it goes into the order.
    view.fields[ProductionField::OperatorName] = " Wang ";
    view.checks[ProductionCheck::VerifyOnly] = true;
    const std::optional<StationOrder> order = station.presenter->OnStart();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->jobName, "LN3");
    EXPECT_EQ(order->stationName, "");
    EXPECT_EQ(order->operatorName, "Wang");
    EXPECT_TRUE(order->verifyOnly);
    EXPECT_FALSE(order->includePresent);
    // The loop covers the whole list of controls, so one left on by mistake is caught too. Only
    // Stop and Export may be on, already from the order and before the station reports that it
    // started.
    for (const ProductionControl control : kProductionControls)
        EXPECT_EQ(view.enabled[control],
                  control == ProductionControl::Stop || control == ProductionControl::Export)
            << static_cast<int>(control);
    // A second start is refused while the first order is still unanswered, so one window cannot
    // order two stations.
    EXPECT_FALSE(station.presenter->OnStart());

    // The station names itself; the field shows the name it took.
    StationStart start;
    // Only the number of entries matters for the status: three default chips give the count of 3
    // and the single serial gives the count of 1.
    start.present.resize(3);
    start.spoiled.serials = {"LN30007"};
    station.presenter->OnStationStarted("host-a-2", start);
    EXPECT_EQ(view.fields[ProductionField::StationName], "host-a-2");
    EXPECT_EQ(view.status, "工位已启动; 已插入的芯片 3 个; 上次中断的 1 个芯片记为作废");
    EXPECT_EQ(view.panel.headline, "等待芯片…");

    // The first stop is accepted and only announces the wish, since the chip in hand is finished
    // first. A repeated stop returns false, and the start controls come back only with OnStopped.
    EXPECT_TRUE(station.presenter->OnStop());
    EXPECT_EQ(view.status, "正在完成当前芯片, 然后停止…");
    EXPECT_FALSE(view.enabled[ProductionControl::Stop]);
    EXPECT_FALSE(station.presenter->OnStop());
    // An empty reason means an ordinary stop, so the status gets no explanation after it.
    station.presenter->OnStopped("");
    EXPECT_EQ(view.status, "工位已停止");
    EXPECT_TRUE(view.enabled[ProductionControl::Start]);
    EXPECT_TRUE(view.enabled[ProductionControl::StationName]);
    EXPECT_EQ(view.panel.state, PanelState::Idle);
}

TEST(ProductionPresenter, APassIsHeldUntilItsChipIsRemovedAndAFailSaysWhatToDo) {
    PresenterOnStore station;
    InMemoryView& view = station.view;
    ProductionPresenter& presenter = *station.presenter;
    ASSERT_TRUE(station.StartStation());

    UnitResult pass = Unit("USB\\VID_5E2B&PID_6B26\\1", "q0a", UnitOutcome::Pass, 0);
    presenter.OnProgramming(pass);
    EXPECT_EQ(view.panel.state, PanelState::Programming);
    EXPECT_EQ(view.panel.headline, "正在写入 LN30000（端口 q0a）…");
    // The chip comes back under the identity just written.
    pass.keyAfterWrite = "USB\\VID_1234&PID_0001\\LN30000";
    presenter.OnUnitEnded(pass, station.View());
    EXPECT_EQ(view.panel.headline, "PASS LN30000");
    EXPECT_EQ(view.sounds, std::vector{ResultSound::Pass});
    // Waiting for the next chip, the removal of its old identity: the PASS stays.
    presenter.OnWaiting();
    // Removing the old identity must not end the PASS, because writing the chip changes its key
    // and the old one disappears while the board is still in its socket. Only the removal of the
    // key seen after the write clears the panel.
    presenter.OnChipRemoved(pass.chipKey);
    EXPECT_EQ(view.panel.headline, "PASS LN30000");
    presenter.OnChipRemoved(pass.keyAfterWrite);
    EXPECT_EQ(view.panel.headline, "等待芯片…");

    struct Case {
        UnitResult unit;
        const char* headline;
        const char* detail;
    };
    // A reason is a code followed by its values, which the presenter turns into a sentence. In the
    // first row 119 is the byte's position, 00 what was written and FF what was read back. The
    // spoiled serial's line appears only when the unit has a number.
    const Case fails[] = {
        {Unit("k1", "q1a", UnitOutcome::Fail, 1, "verify-mismatch 119 00 FF"), "FAIL",
         "芯片里的内容与写入的不一致（第 119 字节: 写入 00，读回 FF）\n作废的序列号: LN30001\n"
         "请把这块板放到一边"},
        // No serial was taken: none is named.
        {Unit("k2", "q2a", UnitOutcome::Fail, std::nullopt, "wrong-family QX62"), "FAIL",
         "芯片型号不对（本任务用于 QX62）\n请把这块板放到一边"},
        {Unit("k3", "q3a", UnitOutcome::CheckFail, std::nullopt, "check-serial-not-passed"), "FAIL",
         "芯片的序列号不是该任务已通过的单元\n请把这块板放到一边"},
    };
    for (const Case& c : fails) {
        SCOPED_TRACE(c.detail);
        presenter.OnUnitEnded(c.unit, station.View());
        EXPECT_EQ(view.panel.state, PanelState::Fail);
        EXPECT_EQ(view.panel.headline, c.headline);
        EXPECT_EQ(view.panel.detail, c.detail);
        EXPECT_EQ(view.sounds.back(), ResultSound::Fail);
        // The failed chip is taken away before the next row, so each result is shown for a single
        // socket.
        presenter.OnChipRemoved(c.unit.chipKey);
    }
    // One pass and three failures have each played a sound. The count must still be 4 after the
    // two results below, which come with the sound switched off.
    EXPECT_EQ(view.sounds.size(), 4u);

    // Verify-only's pass and a chip programmed already; no sound once it is off.
    view.checks[ProductionCheck::Sound] = false;
    presenter.OnUnitEnded(Unit("k4", "q4a", UnitOutcome::CheckPass, 5), station.View());
    EXPECT_EQ(view.panel.state, PanelState::Pass);
    EXPECT_EQ(view.panel.headline, "校验通过 LN30005");
    UnitResult again = Unit("k5", "q5a", UnitOutcome::Pass, 6);
    // The outcome is still Pass, and it is the way the unit ended that changes the headline from
    // PASS to already programmed.
    again.end = UnitEnd::AlreadyProgrammed;
    presenter.OnUnitEnded(again, station.View());
    EXPECT_EQ(view.panel.headline, "已编程 LN30006");
    EXPECT_EQ(view.sounds.size(), 4u);

    // The store is unreachable: that is shown until it is back, whatever else happens.
    presenter.OnChipRemoved("k4");
    // Both sockets are emptied first, so that no held result is left and the panel can go back to
    // waiting once the store returns.
    presenter.OnChipRemoved("k5");
    presenter.OnStoreUnreachable("connection lost");
    EXPECT_EQ(view.panel.state, PanelState::StoreUnreachable);
    EXPECT_EQ(view.status, "数据库无法连接，正在重试… connection lost");
    // Waiting for a chip would normally change the panel, but it must not hide that the store is
    // away.
    presenter.OnWaiting();
    EXPECT_EQ(view.panel.state, PanelState::StoreUnreachable);
    presenter.OnStoreBack();
    EXPECT_EQ(view.panel.headline, "等待芯片…");
    // A unit verified while its log could not be stored.
    presenter.OnLogPending(Unit("k6", "q6a", UnitOutcome::Pass, 7));
    EXPECT_EQ(view.panel.headline, "PASS LN30007");
    EXPECT_EQ(view.panel.detail, "记录待存: 数据库恢复后保存");

    // The counts and the last units after a unit, from the store's view.
    UnitRecord logged;
    // This unit is really written to the store, unlike the earlier ones, which were only reported
    // to the presenter. That is why the counts below show one failure and no pass.
    logged.jobId = station.View().job.id;
    logged.station = "host-a-1";
    logged.outcome = UnitOutcome::Fail;
    logged.reason = "wrong-family QX62";
    logged.port = "q7a";
    logged.chipName = "QX72";
    logged.endedAt = "2026-12-21T10:00:01.000Z";
    ASSERT_TRUE(station.store->RecordUnit(logged).Ok());
    UnitResult result;
    result.unit = logged;
    result.chipKey = "k7";
    presenter.OnUnitEnded(result, station.View());
    EXPECT_EQ(view.counts, "通过 0    失败 1    作废 0    剩余 10000");
    // The recorded unit took no serial, so the next one is still the first of the range and the
    // number left has not dropped.
    EXPECT_EQ(view.nextSerial, "下一个序列号: LN30000");
    ASSERT_EQ(view.units.size(), 1u);
    EXPECT_EQ(view.units[0].serial, "");
    EXPECT_EQ(view.units[0].port, "q7a");
    EXPECT_EQ(view.units[0].chip, "QX72");
    // The family named in the text comes from the reason, the one the job is for, while the chip
    // column shows the family that was found.
    EXPECT_EQ(view.units[0].result, "FAIL 芯片型号不对（本任务用于 QX62）");
    EXPECT_EQ(view.units[0].at, "2026-12-21T10:00:01.000Z");
}

TEST(ProductionPresenter, SeveralChipsAtOnceHaveATileASocket) {
    PresenterOnStore station;
    InMemoryView& view = station.view;
    ProductionPresenter& presenter = *station.presenter;
    ASSERT_TRUE(station.StartStation());

    presenter.OnProgramming(Unit("k0", "q0a", UnitOutcome::Taken, 0));
    // A single chip is shown by the large panel alone. Tiles appear with the second, and the first
    // chip then gets one as well.
    EXPECT_TRUE(view.tiles.empty());
    presenter.OnProgramming(Unit("k1", "q1a", UnitOutcome::Taken, 1));
    presenter.OnProgramming(Unit("k2", "q2a", UnitOutcome::Taken, 2));
    ASSERT_EQ(view.tiles.size(), 3u);
    // The units end in a different order from the one they started in, yet the tiles must keep
    // their places.
    presenter.OnUnitEnded(Unit("k1", "q1a", UnitOutcome::Fail, 1, "write-failed"), station.View());
    presenter.OnUnitEnded(Unit("k0", "q0a", UnitOutcome::Pass, 0), station.View());
    struct Tile {
        const char* port;
        const char* serial;
        PanelState state;
    };
    const Tile tiles[] = {{"q0a", "LN30000", PanelState::Pass},
                          {"q1a", "LN30001", PanelState::Fail},
                          {"q2a", "LN30002", PanelState::Programming}};
    ASSERT_EQ(view.tiles.size(), std::size(tiles));
    for (std::size_t i = 0; i < std::size(tiles); ++i) {
        SCOPED_TRACE(tiles[i].port);
        EXPECT_EQ(view.tiles[i].port, tiles[i].port);
        EXPECT_EQ(view.tiles[i].serial, tiles[i].serial);
        EXPECT_EQ(view.tiles[i].panel.state, tiles[i].state);
    }
    EXPECT_EQ(view.tiles[1].panel.detail,
              "写入芯片失败\n作废的序列号: LN30001\n请把这块板放到一边");
    // The large panel shows the last result until its chip goes, then the unit still in hand.
    EXPECT_EQ(view.panel.headline, "PASS LN30000");
    presenter.OnChipRemoved("k0");
    // The failure of k1 is still in its socket, but the panel goes to the unit being written and
    // not back to that older result.
    EXPECT_EQ(view.panel.headline, "正在写入 LN30002（端口 q2a）…");
    EXPECT_EQ(view.tiles.size(), 2u);
    // The failed board is taken out: one socket is in use, no tiles.
    presenter.OnChipRemoved("k1");
    // Only k2 is left after this removal, so the large panel is enough again.
    EXPECT_TRUE(view.tiles.empty());
    // A new chip in a socket whose result was not seen to go replaces it.
    presenter.OnUnitEnded(Unit("k2", "q2a", UnitOutcome::Pass, 2), station.View());
    presenter.OnProgramming(Unit("k3", "q0a", UnitOutcome::Taken, 3));
    // No removal of k2 was reported. Its port q2a is what the new chip is matched by, so k4 takes
    // over that tile and there are two tiles instead of three.
    presenter.OnProgramming(Unit("k4", "q2a", UnitOutcome::Taken, 4));
    ASSERT_EQ(view.tiles.size(), 2u);
    EXPECT_EQ(view.tiles[0].serial, "LN30003");
    EXPECT_EQ(view.tiles[1].serial, "LN30004");
}

TEST(ProductionPresenter, ATileSaysItsPortItsStateAndTheFirstLineBelowIt) {
    const struct {
        ResultPanel panel;
        std::string text;
    } cases[] = {
        {{PanelState::Pass, "PASS LN30000", ""}, "ttyUSB5\nPASS LN30000"},
        {{PanelState::Fail, "FAIL", "Wrong chip type\nSpoiled serial: LN30001\nSet it aside"},
         "ttyUSB5\nFAIL\nWrong chip type"},
        {{PanelState::Programming, "LN30002", "one line"}, "ttyUSB5\nLN30002\none line"},
    };
    // The text is the port, the headline and at most the first line of the detail; an empty detail
    // adds no line break. The tile's own serial is not printed separately, as the failing row
    // shows.
    for (const auto& entry : cases)
        EXPECT_EQ(TileText(SocketTile{"ttyUSB5", "LN30000", entry.panel}), entry.text);
}

TEST(ProductionPresenter, TheTextsFollowTheSelectedLanguage) {
    // The language has to be chosen before the fixture is built, because its constructor already
    // makes the presenter write the first headline.
    const ScopedLanguage english(Language::English);
    PresenterOnStore station;
    InMemoryView& view = station.view;
    ProductionPresenter& presenter = *station.presenter;
    EXPECT_EQ(view.panel.headline, "Not running");
    station.CreateJob();
    EXPECT_EQ(view.status, "Job LN3 created");
    EXPECT_EQ(view.counts, "Passed 0    Failed 0    Spoiled 0    Left 10000");
    EXPECT_EQ(view.nextSerial, "Next serial: LN30000");
    ASSERT_TRUE(presenter.OnStart());
    presenter.OnStationStarted("host-a-1", {});
    EXPECT_EQ(view.panel.headline, "Waiting for a chip…");
    presenter.OnProgramming(Unit("k0", "q0a", UnitOutcome::Taken, 0));
    EXPECT_EQ(view.panel.headline, "Programming LN30000 on q0a…");
    presenter.OnUnitEnded(Unit("k0", "q0a", UnitOutcome::Fail, 0, "verify-mismatch 119 00 FF"),
                          station.View());
    EXPECT_EQ(view.panel.detail,
              "The chip does not hold what was written (byte 119: wrote 00, read FF)\n"
              "Spoiled serial: LN30000\nSet this board aside");
    presenter.OnStoreUnreachable("lost");
    EXPECT_EQ(view.panel.headline, "The store is unreachable, retrying…");
    EXPECT_EQ(view.panel.detail, "No chip is started until it is back");
    // A reason that is not empty is added to the status after a colon.
    presenter.OnStopped("the serials are used up");
    EXPECT_EQ(view.status, "Station stopped: the serials are used up");
}

TEST(ProductionPresenter, TheProgramsStartCanOpenTheOperatorsViewOfAJob) {
    struct Case {
        ProductionStartup startup;
        bool operatorView;
        const char* status;
    };
    // Only a named job that exists opens the operator's view. With no name the window stays as it
    // was, including the status left by creating LN4, and an unknown name replaces that status
    // with an explanation.
    const Case cases[] = {
        {{"LN3", "line-7", "Wang"}, true, "已创建任务 LN4"},
        {{"", "line-7", ""}, false, "已创建任务 LN4"},
        {{"LN9", "", ""}, false, "没有名为 LN9 的任务"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        PresenterOnStore station;
        station.CreateJob();
        station.FillNewJob("LN4");
        // LN4 is created after LN3 and so becomes the selected one. This makes the switch back to
        // LN3 in the first row visible.
        station.presenter->OnCreateJob();
        station.presenter->UseAtStart(c.startup);
        EXPECT_EQ(station.view.operatorView, c.operatorView);
        // The station and operator names are filled in for all three rows, even when the job was
        // not found.
        EXPECT_EQ(station.view.fields[ProductionField::StationName], c.startup.station);
        EXPECT_EQ(station.view.fields[ProductionField::OperatorName], c.startup.operatorName);
        EXPECT_EQ(station.view.status, c.status);
        // The job asked for, else the newest.
        EXPECT_EQ(station.presenter->SelectedJob(), c.operatorView ? "LN3" : "LN4");
        // Jobs are listed in the order they were made, so LN3 is at index 0 and LN4 at index 1.
        // The flag for the operator's view can choose between them because it is set only in the
        // row that names LN3.
        EXPECT_EQ(station.view.selected, c.operatorView ? 0u : 1u);
    }
}

TEST(ProductionPresenter, ARunningStationHoldsTheMainDialogsChipCommands) {
    struct Case {
        int commandId;
        bool held;
    };
    // The commands that read or write the chip, load or save a configuration or generate a driver
    // are held. Refreshing the devices, the production window and the about box stay usable beside
    // a running station.
    const Case cases[] = {
        {ControlIds::kReadButton, true},      {ControlIds::kWriteButton, true},
        {ControlIds::kRestoreButton, true},   {ControlIds::kGenerateDriverButton, true},
        {CommandIds::kLoadConfig, true},      {CommandIds::kSaveConfig, true},
        {CommandIds::kRefreshDevices, false}, {CommandIds::kProductionMode, false},
        {CommandIds::kAbout, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeldByStation(c.commandId), c.held) << c.commandId;
}

}  // namespace
}  // namespace lorvane::testing
