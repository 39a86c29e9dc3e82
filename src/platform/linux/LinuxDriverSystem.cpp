// SPDX-License-Identifier: Apache-2.0
// Driver generation's platform services on Linux (see LinuxDriverSystem.h). No shell is used
// anywhere: programs are started with an argument vector, so spaces and shell characters in
// folder names are taken literally.
#include "platform/linux/LinuxDriverSystem.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

#include "platform/OwnFolder.h"
#include "platform/ProgramFolder.h"
#include "platform/UserDataFolder.h"
#include "platform/linux/ProgramStart.h"

namespace lorvane::platform {

namespace {

constexpr const char* kFileManagerOpener = "xdg-open";
constexpr const char* kDriversFolderName = "drivers";

// The hierarchies of installed programs, which no program writes into at run time, whoever runs
// it (root owns them too); and below the home folder, the user's own folder for installed programs.
constexpr const char* kInstalledProgramHierarchies[] = {"/usr", "/opt", "/bin", "/sbin"};
constexpr const char* kUserProgramFolder = ".local/bin";

std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? std::filesystem::path(user->pw_dir)
                                                      : std::filesystem::path("/");
}

bool IsWithin(const std::filesystem::path& folder, const std::filesystem::path& hierarchy) {
    return std::mismatch(folder.begin(), folder.end(), hierarchy.begin(), hierarchy.end()).second ==
           hierarchy.end();
}

bool IsInstalledProgramFolder(const std::filesystem::path& folder,
                              const std::filesystem::path& home) {
    for (const char* hierarchy : kInstalledProgramHierarchies) {
        if (IsWithin(folder, hierarchy)) {
            return true;
        }
    }
    std::error_code ignored;
    return folder == std::filesystem::weakly_canonical(home / kUserProgramFolder, ignored);
}

bool IsUsersOwnFolder(const std::filesystem::path& folder) {
    struct stat status {};
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() && access(folder.c_str(), W_OK) == 0;
}

}  // namespace

std::filesystem::path FolderForNewDrivers(const std::filesystem::path& executableFolder) {
    const std::filesystem::path home = HomeFolder();
    const std::filesystem::path folder = executableFolder.lexically_normal();
    if (!folder.empty() && IsUsersOwnFolder(folder) && !IsInstalledProgramFolder(folder, home)) {
        return executableFolder;
    }
    // The program's own folder: made and checked so that no other user's link or folder takes its
    // place; none when it is refused, so that nothing is written there.
    const std::filesystem::path drivers = ProgramDataFolder(home) / kDriversFolderName;
    std::string refused;
    if (!MakeOwnFolder(drivers, refused))
        return {};
    return drivers;
}

LocalTime LinuxDriverSystem::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LocalTime{
        .year = local.tm_year + 1900,
        .month = local.tm_mon + 1,
        .day = local.tm_mday,
        .hour = local.tm_hour,
        .minute = local.tm_min,
        .second = local.tm_sec,
    };
}

std::filesystem::path LinuxDriverSystem::ProgramFolder() {
    return FolderForNewDrivers(RunningProgramFolder().value_or(std::filesystem::path()));
}

void LinuxDriverSystem::ShowFolder(const std::filesystem::path& folder) {
    StartDetached(ProgramStart{
        .program = kFileManagerOpener,
        .searchPath = true,
        .arguments = {folder.string()},
        .workingFolder = std::nullopt,
        .hidden = false,
    });
}

std::optional<std::uint32_t> LinuxDriverSystem::RunInstaller(
    const std::filesystem::path& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& workingFolder) {
    const std::optional<int> exitStatus = RunToEnd(ProgramStart{
        .program = program.string(),
        .searchPath = false,
        .arguments = arguments,
        .workingFolder = workingFolder,
        .hidden = true,
    });
    if (!exitStatus)
        return std::nullopt;
    return static_cast<std::uint32_t>(*exitStatus);
}

}  // namespace lorvane::platform
