// CopyDriverPackage: a private copy of the maker's driver package for the chip type, in a new
// folder of the program folder named after the chip and the local time, e.g. QX75Ser_20211029090507
// or QXMULTI_20211029090507.
#include <filesystem>
#include <string>
#include <system_error>

#include "core/driver/DriverGenerator.h"
#include "core/driver/DriverInputs.h"
#include "core/driver/FileCopy.h"
#include "core/family/ChipFamily.h"
#include "core/text/FormattedText.h"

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

}  // namespace

void DriverGenerator::CopyDriverPackage(std::uint8_t chipType) {
    const LocalTime now = system_.Now();
    const ChipFamily& family = FamilyOf(chipType);
    const std::filesystem::path source = packageRoot_ / family.package.sourceFolder;
    const std::filesystem::path folder =
        system_.ProgramFolder() / PackageFolderName(family, driverChipName_, now);
    driverFolder_ = folder.string();

    // Neither step is reported: a missing or incomplete copy shows when the INF rewriting does
    // not find its files. A folder left from a generation in the same second is copied into.
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
    CopyFolderContent(source, folder);
}

}  // namespace lorvane
