// SPDX-License-Identifier: Apache-2.0
// The Generate-driver command: a copy of the maker's driver package for the selected chip, its INF
// files rewritten for the VID and PID typed into the form, and the offer to install it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/discovery/DeviceTree.h"
#include "core/driver/DriverServices.h"
#include "core/form/CommandOutcome.h"
#include "core/form/FormControls.h"
#include "core/profile/ProfileStore.h"

namespace lorvane {

class DriverGenerator {
  public:
    // `packageRoot` holds QX72SER, QX75SER and QXMULTI (/opt/ZOQDRV, or the bench's ZOQDRV).
    // `store` carries the INF files' reads and writes (tests put a failing store in between).
    DriverGenerator(FormControls& form, DeviceTreeModel& tree, DriverSystem& system,
                    QuestionAsker& questions, std::filesystem::path packageRoot,
                    ProfileStore& store);

    CommandResult OnGenerateDriver();

    // False when the folder cannot be made or the package not copied whole.
    bool CopyDriverPackage(std::uint8_t chipType);
    bool RewriteSinglePortInf(std::uint8_t chipType, std::string_view chipName);
    bool RewriteMultiPortInf();

    // The folder made last (empty before the first generation) and the chip it was made for.
    const std::string& DriverFolder() const { return driverFolder_; }
    const std::string& DriverChipName() const { return driverChipName_; }

  private:
    FormControls& form_;
    DeviceTreeModel& tree_;
    DriverSystem& system_;
    QuestionAsker& questions_;
    std::filesystem::path packageRoot_;
    ProfileStore& store_;
    std::string driverFolder_;
    std::string driverChipName_;
};

}  // namespace lorvane
