// SPDX-License-Identifier: Apache-2.0
// WindowsDriverSystem's installer run: started without a shell from a folder whose name holds
// spaces, "&" and Chinese, with its one argument, waited for, and its exit code given back.
#include "platform/windows/WindowsServices.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/text/PathText.h"
#include "support/TempFolder.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;

// The installer stand-in copied into a package folder of its own, as SETUP.EXE.
fs::path PackageWithInstaller(const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path installer = folder / "SETUP.EXE";
    fs::copy_file(INSTALLER_STANDIN, installer);
    return installer;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct InstallerEnd {
    const char* label;
    const wchar_t* exitCodeSetting;
    std::uint32_t exitCode;
};

TEST(WindowsDriverSystemTest, InstallerIsWaitedForAndItsExitCodeGiven) {
    const InstallerEnd ends[] = {
        {"success", L"0", 0},
        {"failure", L"3", 3},
        {"crash code", L"0xC0000005", 0xC0000005u},
    };
    for (const InstallerEnd& end : ends) {
        TempFolder temporary;
        const fs::path folder = temporary.Path() / PathFromUtf8("QX75Ser 2021 & 驱动");
        const fs::path installer = PackageWithInstaller(folder);
        SetEnvironmentVariableW(L"INSTALLER_EXIT_CODE", end.exitCodeSetting);

        platform::WindowsDriverSystem system;
        const std::optional<std::uint32_t> exitCode =
            system.RunInstaller(installer, {"/s"}, folder);
        SetEnvironmentVariableW(L"INSTALLER_EXIT_CODE", nullptr);

        EXPECT_EQ(exitCode, end.exitCode) << end.label;
        // Waited for: the log is whole as soon as the run returns.
        EXPECT_EQ(ReadText(folder / "installer.log"), "arg=/s\ncwd=" + Utf8FromPath(folder) + "\n")
            << end.label;
    }
}

// Each argument arrives as one: an INF path with spaces, "&" and Chinese, one that ends in a
// backslash, an empty one.
TEST(WindowsDriverSystemTest, EachArgumentArrivesWhole) {
    TempFolder temporary;
    const fs::path folder = temporary.Path() / PathFromUtf8("QX75Ser 2021 & 驱动");
    const fs::path installer = PackageWithInstaller(folder);
    const std::vector<std::string> arguments = {"/add-driver", Utf8FromPath(folder / "QX75SER.INF"),
                                                "/install", "ends in a backslash\\", ""};
    platform::WindowsDriverSystem system;
    EXPECT_EQ(system.RunInstaller(installer, arguments, folder), 0u);
    std::string expected;
    for (const std::string& argument : arguments)
        expected += "arg=" + argument + "\n";
    EXPECT_EQ(ReadText(folder / "installer.log"), expected + "cwd=" + Utf8FromPath(folder) + "\n");
}

// pnputil.exe is a 64-bit program of the native system folder: a 32-bit program on 64-bit Windows
// reaches it through the Sysnative alias, since its own System32 is SysWOW64, which has none.
TEST(WindowsDriverSystemTest, TheDriverStoreToolIsPnputilOfTheNativeSystemFolder) {
    platform::WindowsDriverSystem system;
    const std::optional<fs::path> tool = system.DriverStoreTool();
    ASSERT_TRUE(tool);
    EXPECT_TRUE(tool->is_absolute());
    EXPECT_EQ(tool->filename(), "pnputil.exe");
    wchar_t folder[MAX_PATH];
    BOOL wow64 = FALSE;
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) {
        ASSERT_NE(GetSystemWindowsDirectoryW(folder, MAX_PATH), 0u);
        EXPECT_EQ(tool->parent_path(), fs::path(folder) / "Sysnative");
    } else {
        ASSERT_NE(GetSystemDirectoryW(folder, MAX_PATH), 0u);
        EXPECT_EQ(tool->parent_path(), fs::path(folder));
    }
}

TEST(WindowsDriverSystemTest, InstallerThatCannotStartGivesNoExitCode) {
    TempFolder temporary;
    const fs::path installer = PackageWithInstaller(temporary.Path() / "package");
    platform::WindowsDriverSystem system;
    EXPECT_EQ(
        system.RunInstaller(temporary.Path() / "missing" / "SETUP.EXE", {"/s"}, temporary.Path()),
        std::nullopt);
    EXPECT_EQ(system.RunInstaller(installer, {"/s"}, temporary.Path() / "missing folder"),
              std::nullopt);
}

}  // namespace
}  // namespace lorvane
