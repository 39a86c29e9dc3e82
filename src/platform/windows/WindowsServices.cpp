// SPDX-License-Identifier: Apache-2.0
// Discovery's and driver generation's services on Windows (see WindowsServices.h). No command
// shell is involved: ShellExecuteW and CreateProcessW take the program, its argument and its
// folder apart, so spaces and "&" in folder names are taken literally.
#include "platform/windows/WindowsServices.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "platform/ProgramFolder.h"
#include "platform/TemporaryName.h"
#include "platform/UserDataFolder.h"
#include "platform/windows/QuotedArgument.h"
#include "platform/windows/WideText.h"

namespace lorvane::platform {

namespace {

constexpr const char* kDriversFolderName = "drivers";

// Whether this user may create files in `folder`: a probe file is created there and removed.
bool CanCreateFilesIn(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / TemporaryName("probe", GetCurrentProcessId());
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

}  // namespace

void DebuggerOutputLog::DebugOutput(std::string_view line) {
    OutputDebugStringW(WideFromUtf8(line).c_str());
}

void WindowsSleeper::SleepMilliseconds(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

LocalTime WindowsDriverSystem::Now() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return LocalTime{
        .year = local.wYear,
        .month = local.wMonth,
        .day = local.wDay,
        .hour = local.wHour,
        .minute = local.wMinute,
        .second = local.wSecond,
    };
}

std::filesystem::path WindowsDriverSystem::ProgramFolder() {
    const std::optional<std::filesystem::path> executableFolder = RunningProgramFolder();
    if (executableFolder && CanCreateFilesIn(*executableFolder))
        return *executableFolder;
    const std::filesystem::path drivers =
        UserProgramDataFolder().value_or(std::filesystem::path()) / kDriversFolderName;
    std::error_code ignored;
    std::filesystem::create_directories(drivers, ignored);
    return drivers;
}

void WindowsDriverSystem::ShowFolder(const std::filesystem::path& folder) {
    ShellExecuteW(nullptr, L"explore", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::optional<std::uint32_t> WindowsDriverSystem::RunInstaller(
    const std::filesystem::path& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& workingFolder) {
    // The program is named apart from the command line, so no search and no reading of spaces in
    // the path as argument breaks. The command line still starts with the program's own name, as
    // programs expect, and each argument is quoted as the C runtime splits it again; CreateProcessW
    // may write into it, so it is a buffer of our own.
    std::wstring commandLine = QuotedArgument(program.wstring());
    for (const std::string& argument : arguments)
        commandLine += L" " + QuotedArgument(WideFromUtf8(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.c_str(), &startup, &process))
        return std::nullopt;
    CloseHandle(process.hThread);
    std::optional<std::uint32_t> exitCode;
    DWORD code = 0;
    if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process.hProcess, &code))
        exitCode = code;
    CloseHandle(process.hProcess);
    return exitCode;
}

std::optional<std::filesystem::path> WindowsDriverSystem::DriverStoreTool() {
    constexpr const wchar_t* kToolName = L"pnputil.exe";
    BOOL wow64 = FALSE;
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) {
        wchar_t windows[MAX_PATH];
        const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return std::nullopt;
        return std::filesystem::path(windows) / L"Sysnative" / kToolName;
    }
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::nullopt;
    return std::filesystem::path(system) / kToolName;
}

}  // namespace lorvane::platform
