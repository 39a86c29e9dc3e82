// SPDX-License-Identifier: Apache-2.0
// The line program over CreateProcessW (see LineProgramRunner.h).
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "cli/LineProgramRunner.h"
#include "core/text/FormattedText.h"
#include "platform/windows/QuotedArgument.h"
#include "platform/windows/WideText.h"

namespace lorvane::cli {

namespace {

using platform::QuotedArgument;
using platform::Utf8FromWide;
using platform::WideFromUtf8;

// Runs an external program through CreateProcessW and returns an empty string for success, or a
// message that starts with the program's name. The command line and a merged environment block are
// built first, then the process is started with its output on the station's standard error, and
// waited for up to the limit. Environment names are compared and sorted in upper case; the search
// for '=' starts at index 1 because Windows keeps entries such as "=C:=C:\dir", whose name itself
// begins with '='.
std::wstring UpperName(std::wstring_view assignment) {
    std::wstring name(assignment.substr(0, assignment.find(L'=', 1)));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return name;
}

// The station's environment with the unit's variables in place of any of the same name (names
// are case-insensitive), sorted by name without case as CreateProcess wants it, each entry ended
// by a zero and the block by another.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& environment) {
    std::vector<std::wstring> assignments;
    for (const auto& [variable, value] : environment)
        assignments.push_back(WideFromUtf8(variable + "=" + value));
    if (wchar_t* inherited = GetEnvironmentStringsW()) {
        // Each entry ends with a zero and an empty entry ends the block, so the step is the
        // entry's length plus one.
        for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
            const std::wstring name = UpperName(entry);
            const bool replaced = std::any_of(
                environment.begin(), environment.end(),
                [&](const auto& pair) { return UpperName(WideFromUtf8(pair.first)) == name; });
            if (!replaced)
                assignments.emplace_back(entry);
        }
        FreeEnvironmentStringsW(inherited);
    }
    // Names are compared without their values: as whole strings "A1=x" would come before "A=x",
    // because '1' is less than '=', although the name A sorts before A1.
    std::stable_sort(
        assignments.begin(), assignments.end(),
        [](const std::wstring& a, const std::wstring& b) { return UpperName(a) < UpperName(b); });
    std::wstring block;
    for (const std::wstring& assignment : assignments)
        block += assignment + L'\0';
    return block + L'\0';
}

// With ALLOCATE_BUFFER the system allocates the text and stores its address through the pointer
// argument, hence the cast and the LocalFree. The trailing line break and full stop are cut so
// that the text fits into a longer message: "Access is denied.\r\n" becomes "Access is denied". A
// code without a text gives its number.
std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length != 0 ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' '))
        message.pop_back();
    return message.empty() ? FormattedText("error %lu", static_cast<unsigned long>(code))
                           : Utf8FromWide(message);
}

}  // namespace

std::string RunLineProgram(const LineProgram& program,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           std::chrono::milliseconds limit) {
    if (program.empty())
        return {};
    const std::string& name = program.front();
    // Windows passes one string, not an array, so each argument is quoted before joining. The
    // string must be writable, since CreateProcessW may modify it.
    std::wstring commandLine;
    for (const std::string& argument : program)
        commandLine += (commandLine.empty() ? L"" : L" ") + QuotedArgument(WideFromUtf8(argument));
    std::wstring variables = EnvironmentBlock(environment);

    // The program's output and errors go to the station's standard error, through a copy of its
    // handle that the program inherits (the station's own handle may not be inheritable).
    HANDLE errors = nullptr;
    const HANDLE stationErrors = GetStdHandle(STD_ERROR_HANDLE);
    if (stationErrors != nullptr && stationErrors != INVALID_HANDLE_VALUE)
        DuplicateHandle(GetCurrentProcess(), stationErrors, GetCurrentProcess(), &errors, 0, TRUE,
                        DUPLICATE_SAME_ACCESS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = errors;
    startup.hStdError = errors;
    PROCESS_INFORMATION process{};
    // With no application name given, the program is taken from the start of the command line.
    // Handle inheritance must be on for the duplicated error handle to reach it, and the Unicode
    // flag tells the system that the block holds wide characters.
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, variables.data(), nullptr, &startup, &process);
    // Read before CloseHandle, which could replace the error code of the failed start.
    const DWORD startError = GetLastError();
    if (errors != nullptr)
        CloseHandle(errors);
    if (!started)
        return name + ": cannot start: " + SystemMessage(startError);
    CloseHandle(process.hThread);

    std::string failure;
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        // TerminateProcess only starts the ending, so this wait holds the return back until the
        // process is gone.
        WaitForSingleObject(process.hProcess, INFINITE);
        failure =
            FormattedText("%s: did not end within %lld s", name.c_str(),
                          static_cast<long long>(
                              std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    } else {
        DWORD code = 0;
        // Asked only after the wait has succeeded; for a running process the code would be
        // STILL_ACTIVE.
        GetExitCodeProcess(process.hProcess, &code);
        if (code != 0)
            failure = FormattedText("%s: exit status %lu", name.c_str(),
                                    static_cast<unsigned long>(code));
    }
    CloseHandle(process.hProcess);
    return failure;
}

}  // namespace lorvane::cli
