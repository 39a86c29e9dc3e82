// SPDX-License-Identifier: Apache-2.0
// CopyDriverPackage: a private copy of the maker's driver package for the chip type, built in a
// hidden work folder of the program folder; FinishDriverPackage gives it its name after the chip
// and the local time, e.g. QX75Ser_20211029090507 or QXMULTI_20211029090507 (a second generation
// in the same second: QX75Ser_20211029090507_2), once the rewritten INF files are in it.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "core/driver/DriverGenerator.h"
#include "core/driver/DriverInputs.h"
#include "core/driver/FileCopy.h"
#include "core/family/ChipFamily.h"
#include "core/family/DriverPackages.h"
#include "core/text/FormattedText.h"
#include "core/text/PathText.h"

namespace lorvane {

namespace {

constexpr std::string_view kChipNameFolderInfix = "Ser_";
constexpr std::string_view kPackageNameFolderInfix = "_";

// Fourteen digits: year, month, day, hour, minute, second, no separators.
std::string TimeStamp(const LocalTime& time) {
    return FormattedText("%04d%02d%02d%02d%02d%02d", time.year, time.month, time.day, time.hour,
                         time.minute, time.second);
}

std::string PackageFolderName(const ChipFamily& family, std::string_view chipName,
                              const LocalTime& time) {
    if (family.folderPrefix == FolderPrefix::PackageName)
        return std::string(family.package.sourceFolder) + std::string(kPackageNameFolderInfix) +
               TimeStamp(time);
    return FolderNamePrefix(chipName) + std::string(kChipNameFolderInfix) + TimeStamp(time);
}

// The files of the package that the rewriting writes into the new folder: they are not copied.
std::set<std::filesystem::path> RewrittenFiles(const DriverPackage& package) {
    if (package.infRewrite == InfRewrite::SinglePort)
        return {std::filesystem::path(package.singlePortInf)};
    const std::filesystem::path subfolder(kMultiPortSubfolder);
    return {kBusInfFile, kPortInfFile, subfolder / kBusInfFile, subfolder / kPortInfFile};
}

// How many names a finished package tries: its own, then with _2, _3 and so on.
constexpr int kFolderNameAttempts = 1000;

}  // namespace

bool DriverGenerator::CopyDriverPackage(std::uint8_t chipType) {
    DiscardDriverPackage();
    const LocalTime now = system_.Now();
    const ChipFamily& family = FamilyOf(chipType);
    const std::filesystem::path source = packageRoot_ / family.package.sourceFolder;
    packageFolder_ = system_.ProgramFolder() / PackageFolderName(family, driverChipName_, now);

    // The package is built in a hidden work folder beside its final place, which it takes only
    // when it is whole.
    const std::optional<std::filesystem::path> work = store_.CreateWorkFolder(packageFolder_);
    if (!work)
        return false;
    workFolder_ = *work;
    driverFolder_ = Utf8FromPath(*work);
    if (CopyFolderContent(source, *work, RewrittenFiles(family.package), kPackageByteLimit, store_))
        return true;
    DiscardDriverPackage();
    return false;
}

bool DriverGenerator::FinishDriverPackage() {
    if (!workFolder_)
        return false;
    // A generation in the same second gets a folder of its own: a package is never added to
    // another one.
    const std::string name = packageFolder_.filename().string();
    for (int copy = 1; copy <= kFolderNameAttempts; ++copy) {
        const std::filesystem::path folder =
            copy == 1 ? packageFolder_
                      : packageFolder_.parent_path() / (name + "_" + std::to_string(copy));
        switch (store_.RenameFolder(*workFolder_, folder)) {
            case FolderRenameOutcome::Renamed:
                workFolder_.reset();
                driverFolder_ = Utf8FromPath(folder);
                return true;
            case FolderRenameOutcome::NameTaken:
                continue;
            case FolderRenameOutcome::Failed:
                break;
        }
        break;
    }
    DiscardDriverPackage();
    return false;
}

void DriverGenerator::DiscardDriverPackage() {
    if (workFolder_) {
        std::error_code ignored;
        std::filesystem::remove_all(*workFolder_, ignored);
        workFolder_.reset();
    }
    driverFolder_.clear();
}

}  // namespace lorvane
