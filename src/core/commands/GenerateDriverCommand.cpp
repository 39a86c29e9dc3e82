// SPDX-License-Identifier: Apache-2.0
// OnGenerateDriver, the command of the Generate-driver button: checks the selection, copies the
// package, rewrites its INF files, shows the new folder and offers to run its installer.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/commands/SelectedChip.h"
#include "core/driver/DriverGenerator.h"
#include "core/driver/DriverInputs.h"
#include "core/family/ChipFamily.h"
#include "core/form/Messages.h"
#include "core/text/PathText.h"

namespace lorvane {

namespace {

constexpr std::string_view kInstallerArgument = "/s";

// The driver-store tool's results (pnputil's return values): installed, installed with a restart
// still needed, and added to the store without a device to install it on.
constexpr std::uint32_t kDriverStoreInstalled = 0;
constexpr std::uint32_t kDriverStoreRestartNeeded = 3010;
constexpr std::uint32_t kDriverStoreNoMatchingDevice = 259;

// The INF files of a package, in the order they are installed: a bus driver before the port
// driver that its children take.
std::vector<std::string_view> InfFilesOf(const DriverPackage& package) {
    if (package.infRewrite == InfRewrite::MultiPort)
        return {kBusInfFile, kPortInfFile};
    return {package.singlePortInf};
}

}  // namespace

std::vector<std::string> DriverStoreArguments(const std::filesystem::path& inf) {
    return {"/add-driver", Utf8FromPath(inf), "/install"};
}

DriverGenerator::DriverGenerator(FormControls& form, DeviceTreeModel& tree, DriverSystem& system,
                                 QuestionAsker& questions, std::filesystem::path packageRoot,
                                 ProfileStore& store)
    : form_(form),
      tree_(tree),
      system_(system),
      questions_(questions),
      packageRoot_(std::move(packageRoot)),
      store_(store) {}

CommandResult DriverGenerator::OnGenerateDriver() {
    const ChipCheck check = ConfigurableSelectedChip(form_, tree_);
    if (check.device == nullptr)
        return {check.failure};
    const ChipProperty* chip = &check.device->chip;
    // The chip name comes from the device and the ID texts may have been loaded from a file:
    // refuse texts that would add lines to an INF file before anything is copied.
    if (!IsSafeChipName(chip->ChipName()) || !AreSafeIdTexts(ReadIdTexts(form_)))
        return {ShowOutcome(form_, Outcome::GenerationFailed)};

    const std::uint8_t chipType = chip->ChipType();
    const DriverPackage& package = FamilyOf(chipType).package;
    driverChipName_ = chip->ChipName();
    if (!CopyDriverPackage(chipType))
        return {ShowOutcome(form_, Outcome::GenerationFailed)};
    // The multi-port rewriting also writes the subfolder's copies of its INF files.
    const bool rewritten = package.infRewrite == InfRewrite::MultiPort
                               ? RewriteMultiPortInf()
                               : RewriteSinglePortInf(chipType, driverChipName_);
    if (!rewritten) {
        DiscardDriverPackage();
        return {ShowOutcome(form_, Outcome::GenerationFailed)};
    }
    if (!FinishDriverPackage())
        return {ShowOutcome(form_, Outcome::GenerationFailed)};

    const std::filesystem::path folder = PathFromUtf8(driverFolder_);
    system_.ShowFolder(folder);
    if (!questions_.AskYesNo(kProgramCaption, MessageTemplate(MessageId::InstallQuestion)))
        return {Outcome::DriverGenerated};
    return {InstallPackage(package, folder)};
}

Outcome DriverGenerator::InstallPackage(const DriverPackage& package,
                                        const std::filesystem::path& folder) {
    // Only an installer seen ending with exit code 0 counts as an install.
    const std::filesystem::path installer = folder / package.installer;
    if (store_.FileExists(installer)) {
        const std::optional<std::uint32_t> exitCode =
            system_.RunInstaller(installer, {std::string(kInstallerArgument)}, folder);
        if (!exitCode)
            return ShowOutcome(form_, Outcome::InstallerNotRun, {Utf8FromPath(installer)});
        if (*exitCode != 0)
            return ShowOutcome(form_, Outcome::InstallFailed, {std::to_string(*exitCode)});
        return ShowOutcome(form_, Outcome::DriverInstalled);
    }
    const std::optional<std::filesystem::path> tool = system_.DriverStoreTool();
    if (!tool)
        return ShowOutcome(form_, Outcome::InstallerNotRun, {Utf8FromPath(installer)});

    // No installer of its own: the system's tool adds each INF file to the driver store and
    // installs it on the devices it matches, one file a run, so that each result is its own.
    bool restartNeeded = false;
    for (const std::string_view infName : InfFilesOf(package)) {
        const std::filesystem::path inf = folder / infName;
        const std::optional<std::uint32_t> exitCode =
            system_.RunInstaller(*tool, DriverStoreArguments(inf), folder);
        if (!exitCode)
            return ShowOutcome(form_, Outcome::InstallerNotRun, {Utf8FromPath(*tool)});
        if (*exitCode == kDriverStoreRestartNeeded) {
            restartNeeded = true;
        } else if (*exitCode == kDriverStoreNoMatchingDevice) {
            return ShowOutcome(form_, Outcome::DriverStoreNoDevice, {Utf8FromPath(inf)});
        } else if (*exitCode != kDriverStoreInstalled) {
            return ShowOutcome(form_, Outcome::DriverStoreFailed,
                               {Utf8FromPath(inf), std::to_string(*exitCode)});
        }
    }
    return ShowOutcome(form_,
                       restartNeeded ? Outcome::InstalledRestartNeeded : Outcome::DriverInstalled);
}

}  // namespace lorvane
