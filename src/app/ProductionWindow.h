// SPDX-License-Identifier: Apache-2.0
// The Production window: a station on the production line in a window of its own. It draws the
// core's ProductionPresenter (which holds what the window does and says) and runs the station the
// presenter orders on a worker thread (StationWorker), handing the station's events back to the
// presenter on the window's thread.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/production/ProductionPresenter.h"
#include "core/production/ProductionStartup.h"
#include "core/production/ProductionStore.h"
#include "store/StationWorker.h"
#include "store/StoreAddress.h"

namespace lorvane {

class ProductionWindow : public QWidget, private ProductionView {
    Q_OBJECT

  public:
    // `store` is the store's address as --store gives it (empty: the default file).
    // `stationRunning` is told when the station starts and when it has stopped.
    ProductionWindow(const StationPlatform& platform, const std::string& store,
                     std::function<void(bool)> stationRunning);
    // A running station finishes its unit first.
    ~ProductionWindow() override;

    bool StationRunning() const { return worker_ != nullptr; }

    // The widgets, for tests and screenshots.
    QComboBox* Jobs() const { return jobs_; }
    QLineEdit* NewJobName() const { return newName_; }
    QLineEdit* ProfileFile() const { return profileFile_; }
    QLineEdit* SerialPrefix() const { return serialPrefix_; }
    QLineEdit* SerialFirst() const { return serialFirst_; }
    QSpinBox* SerialWidth() const { return serialWidth_; }
    QLineEdit* SerialLast() const { return serialLast_; }
    QPushButton* CreateJobButton() const { return createJob_; }
    QLabel* StoreLabel() const { return storeLabel_; }
    QLineEdit* StationName() const { return stationName_; }
    QLineEdit* OperatorName() const { return operatorName_; }
    QCheckBox* IncludePresent() const { return includePresent_; }
    QCheckBox* VerifyOnly() const { return verifyOnly_; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }
    QLabel* ResultPanel() const { return result_; }
    // Below the result: a failed unit's reason, spoiled serial and next step.
    QLabel* ResultDetail() const { return detail_; }
    // One label a socket while several chips are worked at once.
    QWidget* Tiles() const { return tiles_; }
    // Whether a PASS and a FAIL are heard.
    QCheckBox* Sound() const { return sound_; }
    QLabel* Counts() const { return counts_; }
    QLabel* NextSerial() const { return nextSerial_; }
    QTableWidget* Units() const { return units_; }
    QPushButton* ExportButton() const { return export_; }
    QLabel* StatusLine() const { return status_; }

    // Starts the station on the selected job, as the Start button does.
    void StartStation() { OnStart(); }
    // As the program's start asks (--production): the job chosen, the station named, and with a
    // job the operator's view: the job's creation hidden, the whole screen.
    void UseAtStart(const ProductionStartup& startup) { presenter_->UseAtStart(startup); }
    QGroupBox* NewJobGroup() const { return newJob_; }

    // Writes the selected job's report as CSV; false with the status line saying why.
    bool ExportReport(const QString& file) { return presenter_->OnExport(file.toStdString()); }

  signals:
    // The station has worked every chip that arrived and waits for the next.
    void stationWaiting();

  protected:
    // Closing while a unit runs stops the station after that unit; the window closes then.
    void closeEvent(QCloseEvent* event) override;
    // Each time the window is shown the job list is read again: another station or lorvane-cli
    // may have added jobs or units.
    void showEvent(QShowEvent* event) override;

  private:
    // ProductionView.
    std::string FieldText(ProductionField field) const override;
    void SetFieldText(ProductionField field, const std::string& text) override;
    bool Checked(ProductionCheck check) const override;
    void SetEnabled(ProductionControl control, bool enabled) override;
    void ShowJobs(const std::vector<JobChoice>& jobs, std::optional<std::size_t> selected) override;
    void ShowStore(const std::string& text) override;
    void ShowPanel(const lorvane::ResultPanel& panel) override;
    void ShowTiles(const std::vector<SocketTile>& tiles) override;
    void ShowCounts(const std::string& counts, const std::string& nextSerial) override;
    void ShowUnits(const std::vector<UnitRow>& units) override;
    void ShowStatus(const std::string& text) override;
    void ShowOperatorView() override;
    void PlaySound(ResultSound sound) override;

    void BuildLayout();
    void OpenStore(const std::string& store);
    void OnBrowseProfile();
    void OnStart();
    void OnStop();
    void OnExport();
    void OnStopped(const std::string& reason);
    QWidget* Control(ProductionControl control) const;

    StationPlatform platform_;
    std::function<void(bool)> stationRunning_;
    std::optional<store::StoreAddress> storeAddress_;
    // The window's own connection, for the job list, new jobs, the view and the report; the
    // worker opens one of its own on its thread.
    std::unique_ptr<ProductionStore> store_;
    UtcClock clock_;
    std::unique_ptr<StationWorker> worker_;
    bool closeWhenStopped_ = false;

    QComboBox* jobs_;
    QGroupBox* newJob_;
    QLineEdit* newName_;
    QLineEdit* profileFile_;
    QPushButton* browseProfile_;
    QLineEdit* serialPrefix_;
    QLineEdit* serialFirst_;
    QSpinBox* serialWidth_;
    QLineEdit* serialLast_;
    QPushButton* createJob_;
    QLabel* storeLabel_;
    QLineEdit* stationName_;
    QLineEdit* operatorName_;
    QCheckBox* includePresent_;
    QCheckBox* verifyOnly_;
    QPushButton* start_;
    QPushButton* stop_;
    QLabel* result_;
    QLabel* detail_;
    QWidget* tiles_;
    QGridLayout* tileGrid_;
    QCheckBox* sound_;
    QLabel* counts_;
    QLabel* nextSerial_;
    QTableWidget* units_;
    QPushButton* export_;
    QLabel* status_;
    // Made once the widgets are, since it draws on them at once.
    std::unique_ptr<ProductionPresenter> presenter_;
};

}  // namespace lorvane
