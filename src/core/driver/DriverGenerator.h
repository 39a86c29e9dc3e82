// SPDX-License-Identifier: Apache-2.0
// The Generate-driver command: a copy of the maker's driver package for the selected chip, its INF
// files rewritten for the VID and PID typed into the form, and the offer to install it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/discovery/DeviceTree.h"
#include "core/driver/DriverServices.h"
#include "core/family/DriverPackages.h"
#include "core/form/CommandOutcome.h"
#include "core/form/FormControls.h"
#include "core/profile/ProfileStore.h"

namespace lorvane {

// The driver-store tool's arguments for one INF file: add it to the store and install it on the
// devices it matches (pnputil /add-driver <inf> /install).
std::vector<std::string> DriverStoreArguments(const std::filesystem::path& inf);

class DriverGenerator {
  public:
    // `packageRoot` holds QX72SER, QX75SER and QXMULTI (/opt/ZOQDRV, or the bench's ZOQDRV).
    // `store` carries the INF files' reads and writes (tests put a failing store in between).
    DriverGenerator(FormControls& form, DeviceTreeModel& tree, DriverSystem& system,
                    QuestionAsker& questions, std::filesystem::path packageRoot,
                    ProfileStore& store);

    CommandResult OnGenerateDriver();

    // The package is built in a hidden work folder, which takes its final name only when it is
    // whole, so that a failure or a kill leaves no folder under a final name.
    // Copies the package, all but the INF files that the rewriting writes, into a new work
    // folder; false, with nothing left, when the folder cannot be made or the package not copied
    // whole within kPackageByteLimit.
    bool CopyDriverPackage(std::uint8_t chipType);
    // Each reads its INF files from the maker's package, rewrites them in memory and writes them
    // into the package being built; false when an INF is missing, no regular file, larger than
    // kInfFileLimit, UTF-16 or not rewritable, or cannot be written.
    bool RewriteSinglePortInf(std::uint8_t chipType, std::string_view chipName);
    bool RewriteMultiPortInf();

    // The folder of the generation: the work folder while the package is built, the finished
    // folder after it; empty before the first generation and after a failed one (nothing of it is
    // left). The chip the last generation was for.
    const std::string& DriverFolder() const { return driverFolder_; }
    const std::string& DriverChipName() const { return driverChipName_; }

  private:
    // Runs the finished package's installer in `folder`, or, where the package has none, the
    // system's driver-store tool on each of its INF files; shows how it ended.
    Outcome InstallPackage(const DriverPackage& package, const std::filesystem::path& folder);
    // Gives the package its final name (a free one, see PackageCopy.cpp); false, with nothing
    // left, when it cannot.
    bool FinishDriverPackage();
    // Removes the package being built, if one is.
    void DiscardDriverPackage();

    FormControls& form_;
    DeviceTreeModel& tree_;
    DriverSystem& system_;
    QuestionAsker& questions_;
    std::filesystem::path packageRoot_;
    ProfileStore& store_;
    std::string driverFolder_;
    std::string driverChipName_;
    // The finished package's name and the work folder it is built in until then.
    std::filesystem::path packageFolder_;
    std::optional<std::filesystem::path> workFolder_;
};

}  // namespace lorvane
