// SPDX-License-Identifier: Apache-2.0
// CopyDriverPackage: a private copy of the maker's driver package for the chip type, in a new
// folder of the program folder named after the chip and the local time, e.g. QX75Ser_20211029090507
// or QXMULTI_20211029090507 (a second generation in the same second: QX75Ser_20211029090507_2).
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

// Package files copied from a disc are read-only; the rewriting replaces the INF files, so the
// copy must be the user's to change. False when a permission cannot be changed.
bool GiveOwnerWritePermission(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add, error);
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!entry->is_symlink())
            fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, error);
    }
    return !error;
}

}  // namespace

bool DriverGenerator::CopyDriverPackage(std::uint8_t chipType) {
    const LocalTime now = system_.Now();
    const ChipFamily& family = FamilyOf(chipType);
    const std::filesystem::path source = packageRoot_ / family.package.sourceFolder;
    const std::string name = PackageFolderName(family, driverChipName_, now);
    std::filesystem::path folder = system_.ProgramFolder() / name;

    // A generation in the same second gets a folder of its own: rewriting the first one's INF
    // files again would pile a second set of lines onto them.
    std::error_code error;
    for (int copy = 2; !std::filesystem::create_directory(folder, error); ++copy) {
        if (error) {
            driverFolder_ = folder.string();
            return false;
        }
        folder = system_.ProgramFolder() / (name + "_" + std::to_string(copy));
    }
    driverFolder_ = folder.string();
    return CopyFolderContent(source, folder, store_) && GiveOwnerWritePermission(folder);
}

}  // namespace lorvane
