// SPDX-License-Identifier: Apache-2.0
// CLorvaneDlg: the main dialog. It builds its controls from the dialog template, loads the port
// library, listens for USB arrivals and removals, and routes every button and toolbar command:
// the core's commands to MainDialogCore, the device-manager and About commands to itself. The
// field help watches the releases of its controls.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolBar>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/DialogControls.h"
#include "app/FieldHelpFilter.h"
#include "app/QtFileChooser.h"
#include "app/QtForm.h"
#include "app/QtQuestionAsker.h"
#include "app/QtTreeView.h"
#include "core/dialog/MainDialogCore.h"
#include "core/production/ProductionStartup.h"
#include "platform/Backend.h"
#include "platform/HistoryFile.h"

class QTreeWidget;

namespace lorvane {

class DevicesWindow;
class ProductionWindow;

// Loads the port library; null when it or one of its functions cannot be loaded.
using PortLibraryLoader = std::function<std::unique_ptr<PortLibrary>()>;

// What the dialog runs on; the application object chooses it once.
struct DialogPlatform {
    platform::Backend& backend;
    PortLibraryLoader loadPortLibrary;
    DriverSystem& driverSystem;
    DebugLog& log;
    Sleeper& sleeper;
    std::uint16_t systemLanguageId;
    // The production store as --store gives it; empty: the default file.
    std::string productionStore;
};

// The dialog's result when the port library cannot be loaded.
inline constexpr int kLibraryMissingResult = -1;
// The dialog's result when the port library cannot be loaded on the real system and the user
// chose to start on the simulated bench instead.
inline constexpr int kStartOnBenchResult = -2;

class CLorvaneDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CLorvaneDlg(const DialogPlatform& platform);
    ~CLorvaneDlg() override;

    // The file dialogs and the question the commands ask; by default the Qt ones. Set before
    // OnInitDialog.
    void SetFileChooser(FileChooser& files) { m_files = &files; }
    // A .cfg file to load into the form once the start has read the selected chip (the program's
    // file argument: a file manager opening a .cfg with Lorvane). Set before OnInitDialog.
    void LoadAtStart(std::filesystem::path file) { m_startFiles.startFile = std::move(file); }
    void SetQuestionAsker(QuestionAsker& questions) { m_questions = &questions; }

    // Fills the form, builds the toolbar, loads the port library, starts the device notifications
    // and lists the devices, reading the last one. False when the port library cannot be loaded:
    // the user has been told, and the dialog is not to be shown.
    bool OnInitDialog();
    // OnInitDialog, then the dialog until it ends; its result, kLibraryMissingResult when the
    // port library cannot be loaded, kStartOnBenchResult when the user then chose the bench.
    // With `production`, the Production window opens beside it as that asks. Every window of the
    // program takes input meanwhile.
    int RunModal(const std::optional<ProductionStartup>& production = std::nullopt);

    // Runs the handler of a button, toolbar or context-menu command.
    void OnCommand(int commandId);

    FormControls& Form() { return m_form; }
    const DialogControls& Controls() const { return m_controls; }
    QToolBar* ToolBar() const { return m_toolBar; }
    DevicesWindow* Devices() const { return m_devicesWindow; }
    ProductionWindow* Production() const { return m_productionWindow.get(); }

    // While the production station runs it owns the chips: Read, Write, Restore, Load, Save,
    // Verify, Backup, Restore backup and Generate are disabled, a selection no longer reads the
    // chip, and the tree still follows hot-plug. After it stops, the selected chip is read again.
    void SetStationRunning(bool running);
    const FieldHelpFilter& FieldHelp() const { return m_fieldHelp; }
    // Ends the hot-plug watch: from then on the tree changes only through the refresh command.
    // Done as the window closes, and once a screenshot's picture is taken.
    void StopDeviceNotifications();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Closing while the form holds edits not yet written or saved asks first.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    void resizeEvent(QResizeEvent* event) override;

  private:
    void CreateToolbar();
    void PlaceToolbar();
    // The size the window opens at: the template's, taller where the dump or the help pane would
    // not show its longest text whole.
    QSize StartSize() const;
    // True when the window may close now: no unsaved edits, or the user agreed to drop them.
    bool MayClose();
    // Ends the window by `close` (the base class's reject or close event), the device
    // notifications stopped first.
    void CloseAgreed(const std::function<void()>& close);
    // Tells the core about every change the user makes to the form's fields.
    void WatchFormEdits();
    bool LoadPortLibrary();
    // The message box of a port library that does not load. On the real system it says where the
    // maker's library goes and offers the simulated bench (m_benchChosen).
    void TellTheLibraryIsMissing();
    void RegisterDeviceNotifications();
    void OnDeviceNotification();
    void OnTreeSelChanged();
    void OnDeviceManager();
    void OnAbout();
    void OnProductionMode();
    // Runs a command of the core under the wait cursor; device notifications that arrive while it
    // runs (in a file dialog or a question it shows) wait until it has ended. While the station
    // works on a unit the command waits, on the event loop, until the unit has ended.
    void RunBlocking(std::function<void()> command);
    void RunWaitingCommands();

    DialogPlatform m_platform;
    QIcon m_hIcon;
    DialogControls m_controls;
    QToolBar* m_toolBar = nullptr;
    QTreeWidget* m_deviceTree;
    QtForm m_form;
    QtTreeView m_treeView;
    QtFileChooser m_qtFileChooser;
    // The file dialogs the core asks: the start file once for the first Load, then m_files.
    class StartFileChooser : public FileChooser {
      public:
        FileChooser* next = nullptr;
        std::optional<std::filesystem::path> startFile;
        std::optional<std::filesystem::path> ChooseSaveFile(std::string_view proposedName,
                                                            std::string_view extension) override {
            return next->ChooseSaveFile(proposedName, extension);
        }
        std::optional<std::filesystem::path> ChooseOpenFile(std::string_view extension) override {
            if (startFile)
                return std::exchange(startFile, std::nullopt);
            return next->ChooseOpenFile(extension);
        }
    };
    StartFileChooser m_startFiles;
    QtQuestionAsker m_qtQuestionAsker;
    FileChooser* m_files;
    QuestionAsker* m_questions;
    FieldHelpFilter m_fieldHelp;
    std::unique_ptr<PortLibrary> m_portLibrary;
    std::unique_ptr<MainDialogCore> m_core;
    std::optional<platform::HistoryFile> m_history;
    std::unique_ptr<platform::HotplugMonitor> m_hotplugMonitor;
    std::unique_ptr<QSocketNotifier> m_hotplugNotifier;
    DevicesWindow* m_devicesWindow = nullptr;
    std::unique_ptr<ProductionWindow> m_productionWindow;
    bool m_commandRunning = false;
    // Set while a close that was agreed to runs (reject and the close event call each other).
    bool m_closing = false;
    bool m_stationRunning = false;
    bool m_benchChosen = false;
    // Held by whoever talks to the chips: the dialog's commands and the station's units. The
    // dialog only ever tries it, so the event loop never waits for a unit.
    std::mutex m_chipAccess;
    std::deque<std::function<void()>> m_waitingCommands;
    QTimer m_chipsBusyRetry;
    QTimer m_arrivalLook;
};

}  // namespace lorvane
