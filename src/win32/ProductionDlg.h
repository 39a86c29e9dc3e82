// SPDX-License-Identifier: Apache-2.0
// CProductionDlg: the Production window (template IDD_PRODUCTION), a window of its own beside the
// main dialog. It draws the core's ProductionPresenter (which holds what the window does and
// says) over the Win32 controls and runs the station the presenter orders on a thread of its own
// (store/StationWorker.h); the station's events come back as a message to the window and reach
// the presenter on the window's thread. F5 and F6 start and stop the station (the window's
// accelerators), a PASS and a FAIL are heard (MessageBeep) while the sound box is checked.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/production/ProductionPresenter.h"
#include "core/production/ProductionStartup.h"
#include "core/production/StationClock.h"
#include "store/StationWorker.h"
#include "store/StoreAddress.h"
#include "win32/Win32FileChooser.h"

namespace lorvane::win32 {

class CProductionDlg : private ProductionView {
  public:
    // `store` is the store's address as --store gives it (empty: the default file);
    // `stationRunning` is told when the station starts and when it has stopped.
    CProductionDlg(const StationPlatform& platform, std::string store,
                   std::function<void(bool)> stationRunning);
    // A running station finishes its units first.
    ~CProductionDlg() override;
    CProductionDlg(const CProductionDlg&) = delete;
    CProductionDlg& operator=(const CProductionDlg&) = delete;

    // Shows the window in front, creating it owned by `owner` the first time; the job list is
    // read again each time while no station runs.
    void Show(HWND owner);
    // As the program's start asks (--production): the job chosen, the station named, and with a
    // job the operator's view.
    void UseAtStart(const ProductionStartup& startup);
    // The window; null before the first Show.
    HWND Window() const { return m_hWnd; }
    // F5 and F6 for the window and its controls: true when `message` was one of them.
    bool TranslateKeys(MSG& message);

  private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void OnCommand(int id, int notification);
    void OnStart();
    void OnStop();
    void OnStopped(const std::string& reason);
    void OnBrowseProfile();
    void OnExport();
    void OnClose();
    // Runs the events the station's thread has queued.
    void TakeStationEvents();
    void LayOut();
    HBRUSH PanelBrush(HWND control, HDC context);

    // ProductionView.
    std::string FieldText(ProductionField field) const override;
    void SetFieldText(ProductionField field, const std::string& text) override;
    bool Checked(ProductionCheck check) const override;
    void SetEnabled(ProductionControl control, bool enabled) override;
    void ShowJobs(const std::vector<JobChoice>& jobs, std::optional<std::size_t> selected) override;
    void ShowStore(const std::string& text) override;
    void ShowPanel(const ResultPanel& panel) override;
    void ShowTiles(const std::vector<SocketTile>& tiles) override;
    void ShowCounts(const std::string& counts, const std::string& nextSerial) override;
    void ShowUnits(const std::vector<UnitRow>& units) override;
    void ShowStatus(const std::string& text) override;
    void ShowOperatorView() override;
    void PlaySound(ResultSound sound) override;

    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }

    StationPlatform m_platform;
    std::string m_storeGiven;
    std::function<void(bool)> m_stationRunning;
    HWND m_hWnd = nullptr;
    HACCEL m_keys = nullptr;
    std::optional<store::StoreAddress> m_storeAddress;
    // The window's own connection, for the job list, new jobs, the view and the report; the
    // worker opens one of its own on its thread.
    std::unique_ptr<ProductionStore> m_store;
    UtcClock m_clock;
    std::unique_ptr<Win32FileChooser> m_files;
    std::unique_ptr<ProductionPresenter> m_presenter;
    std::unique_ptr<StationWorker> m_worker;
    bool m_closeWhenStopped = false;
    bool m_operatorView = false;
    // What the panel and each tile show, for their colours.
    PanelState m_panelState = PanelState::Idle;
    std::vector<PanelState> m_tileStates;
    std::vector<HWND> m_tiles;
    HFONT m_resultFont = nullptr;
    HFONT m_detailFont = nullptr;
    HFONT m_tileFont = nullptr;
    HFONT m_countsFont = nullptr;
    // The station thread's events, run on the window's thread.
    std::mutex m_eventsLock;
    std::deque<std::function<void()>> m_events;
};

}  // namespace lorvane::win32
