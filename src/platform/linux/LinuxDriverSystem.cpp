// Driver generation's platform services on Linux (see LinuxDriverSystem.h). No shell is used
// anywhere: programs are started with an argument vector, so spaces and shell characters in
// folder names are taken literally.
#include "platform/linux/LinuxDriverSystem.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

#include "platform/ProgramFolder.h"
#include "platform/UserDataFolder.h"
#include "platform/linux/DetachedProcess.h"

namespace lorvane::platform {

namespace {

constexpr const char* kFileManagerOpener = "xdg-open";

std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? std::filesystem::path(user->pw_dir)
                                                      : std::filesystem::path("/");
}

}  // namespace

std::filesystem::path WritableProgramFolder(const std::filesystem::path& executableFolder) {
    if (!executableFolder.empty() && access(executableFolder.c_str(), W_OK) == 0) {
        return executableFolder;
    }
    const std::filesystem::path folder = ProgramDataFolder(HomeFolder());
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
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
    return WritableProgramFolder(RunningProgramFolder().value_or(std::filesystem::path()));
}

void LinuxDriverSystem::ShowFolder(const std::filesystem::path& folder) {
    StartDetached(DetachedProcess{
        .program = kFileManagerOpener,
        .searchPath = true,
        .arguments = {folder.string()},
        .workingFolder = std::nullopt,
        .hidden = false,
    });
}

void LinuxDriverSystem::StartInstaller(const std::filesystem::path& program,
                                       std::string_view argument,
                                       const std::filesystem::path& workingFolder) {
    StartDetached(DetachedProcess{
        .program = program.string(),
        .searchPath = false,
        .arguments = {std::string(argument)},
        .workingFolder = workingFolder,
        .hidden = true,
    });
}

}  // namespace lorvane::platform
