// SPDX-License-Identifier: Apache-2.0
// What a running station's loop (core/production/StationLoop.h) runs on, for every shell: a
// thread a unit (UnitWorkers) and the wait for the system's hot-plug notices; and where each
// station name keeps its journal.
#pragma once

#include <filesystem>
#include <string>

#include "core/production/StationLoop.h"
#include "platform/Backend.h"
#include "platform/UnitWorkers.h"

namespace lorvane::platform {

class StationThreads : public StationWaits {
  public:
    // `monitor` (null: none) outlives the threads.
    explicit StationThreads(HotplugMonitor* monitor) : monitor_(monitor) {}

    void StartUnit(const UnitServices& services, UnitAssignment unit) override {
        workers_.Start(services, std::move(unit));
    }
    std::vector<UnitEvent> TakeUnitEvents() override { return workers_.TakeEvents(); }
    void WaitForUnits(std::chrono::milliseconds longest) override {
        workers_.WaitForEvents(longest);
    }
    std::vector<DeviceChangeNotice> WaitForDeviceChanges(
        std::chrono::milliseconds longest) override;
    bool NoticesArrivals() const override { return monitor_ != nullptr; }

  private:
    HotplugMonitor* monitor_;
    // Its destructor waits for every unit in hand.
    UnitWorkers workers_;
};

// The journal's file of a station name, in the program's data folder beside the default store
// (the folder is made when missing); empty when the system names no such folder.
std::filesystem::path StationJournalFile(const std::string& stationName);

}  // namespace lorvane::platform
