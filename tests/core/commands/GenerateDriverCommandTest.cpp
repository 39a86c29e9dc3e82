// SPDX-License-Identifier: Apache-2.0
// The Generate-driver command: its checks and messages, the refusal of hostile texts before
// anything is copied, and the question with the installer run and its result.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "support/DriverFixture.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReady = "操作状态:就绪";
constexpr const char* kFailed = "操作状态:生成新驱动失败！";
// The question tells why 64-bit Windows refuses the rewritten package and what helps.
constexpr const char* kQuestion =
    "驱动修改已完成。修改后的INF与驱动包的数字签名不再相符，64位Windows 10和11只安装已签名的驱动："
    "测试时可开启测试签名模式，正式使用请向厂商索取为新ID签名的驱动包。\r\n"
    "現在是否立刻安装?";
constexpr const char* kInstalled = "操作状态:驱动安装程序已成功结束(退出代码0)";

void ExpectNothingMade(const DriverFixture& fixture) {
    EXPECT_TRUE(fixture.ProgramFolderEntries().empty());
    EXPECT_TRUE(fixture.system.shownFolders.empty());
    EXPECT_TRUE(fixture.questions.asked.empty());
    EXPECT_EQ(fixture.store.newFileCalls, 0);
}

TEST(GenerateDriver, RootOrNoSelectionIsAnInvalidSelection) {
    for (std::size_t root : {0u, 1u}) {
        DriverFixture fixture;
        fixture.SelectChip(0x40, "QX75");
        fixture.bench.view.SelectItem(fixture.bench.view.ItemAt({root}));

        fixture.driver.OnGenerateDriver();

        EXPECT_EQ(fixture.StatusLine(), "操作状态:无效的选择") << root;
        ExpectNothingMade(fixture);
    }
    DriverFixture empty;
    empty.bench.view.DeleteAllItems();
    empty.driver.OnGenerateDriver();
    EXPECT_EQ(empty.StatusLine(), "操作状态:无效的选择");
    ExpectNothingMade(empty);
}

TEST(GenerateDriver, ChipWithoutConfigurationSupportIsNamed) {
    struct Case {
        std::string chipName;
        const char* status;
    };
    for (const Case& c : {Case{"QX71", "操作状态:QX71芯片不支持配置"},
                          Case{"QX\xE9", "操作状态:QXé芯片不支持配置"}}) {
        DriverFixture fixture;
        fixture.SelectChip(0x40, c.chipName, 0);

        fixture.driver.OnGenerateDriver();

        EXPECT_EQ(fixture.StatusLine(), c.status);
        ExpectNothingMade(fixture);
    }
}

// A chip name from the device and ID texts loaded into the form must not add lines or sections
// to an INF file: such texts fail the generation before anything is copied.
TEST(GenerateDriver, HostileTextsFailBeforeAnythingIsCopied) {
    struct Case {
        const char* label;
        std::string chipName;
        std::string vid;
        std::string pid;
    };
    const Case cases[] = {
        {"ChipNameCrLf", "QX75\r\n[Version]", "12ab", "ABCD"},
        {"ChipNameLf", "QX75\nX=1", "12ab", "ABCD"},
        {"ChipNameTab", "QX\t75", "12ab", "ABCD"},
        {"ChipNameEscape", "QX\x1B", "12ab", "ABCD"},
        {"ChipNameDelete", "QX\x7F", "12ab", "ABCD"},
        {"ChipNameSectionHeader", " [Strings]", "12ab", "ABCD"},
        {"ChipNameComment", "QX75;note", "12ab", "ABCD"},
        {"ChipNamePercent", "QX%DeviceDesc%", "12ab", "ABCD"},
        {"ChipNameQuote", "QX\"75", "12ab", "ABCD"},
        {"ChipNameEquals", "QX=75", "12ab", "ABCD"},
        {"ChipNameComma", "QX75,USB\\VID_0000", "12ab", "ABCD"},
        {"ChipNameClosingBracket", "QX75]", "12ab", "ABCD"},
        {"ChipNameInnerBracket", "QX[75", "12ab", "ABCD"},
        {"VidCr", "QX75", "12\r", "ABCD"},
        {"PidLf", "QX75", "12ab", "\nAB"},
        {"VidComment", "QX75", "1;2a", "ABCD"},
        {"VidPercent", "QX75", "%12%", "ABCD"},
        {"PidQuote", "QX75", "12ab", "AB\"C"},
        {"PidEquals", "QX75", "12ab", "A=BC"},
        {"PidComma", "QX75", "12ab", "A,BC"},
        {"PidBracket", "QX75", "12ab", "[ABC"},
    };
    for (const Case& c : cases) {
        DriverFixture fixture;
        fixture.form.SetText(ControlIds::kVidEdit, c.vid);
        fixture.form.SetText(ControlIds::kPidEdit, c.pid);
        fixture.SelectChip(0x40, c.chipName);

        fixture.driver.OnGenerateDriver();

        EXPECT_EQ(fixture.StatusLine(), kFailed) << c.label;
        ExpectNothingMade(fixture);
    }
}

TEST(GenerateDriver, RewritesRefuseHostileTextsThemselves) {
    DriverFixture fixture;
    fixture.driver.CopyDriverPackage(0x40);
    EXPECT_FALSE(fixture.driver.RewriteSinglePortInf(0x40, "QX75\r\n[Version]"));
    fixture.form.SetText(ControlIds::kPidEdit, "A\r\nB");
    EXPECT_FALSE(fixture.driver.RewriteSinglePortInf(0x40, "QX75"));
    fixture.driver.CopyDriverPackage(0xE1);
    EXPECT_FALSE(fixture.driver.RewriteMultiPortInf());
    EXPECT_EQ(fixture.store.newFileCalls, 0);
}

struct InstallerCase {
    const char* label;
    std::uint8_t chipType;
    const char* installer;
};

void PrintTo(const InstallerCase& c, std::ostream* out) {
    *out << c.label;
}

class GenerateDriverQuestion : public ::testing::TestWithParam<InstallerCase> {};

TEST_P(GenerateDriverQuestion, YesStartsThePackagesInstallerInTheNewFolder) {
    const InstallerCase& c = GetParam();
    DriverFixture fixture;
    fixture.questions.answer = true;
    fixture.SelectChip(c.chipType, "QX75");

    fixture.driver.OnGenerateDriver();

    const fs::path folder = fixture.driver.DriverFolder();
    EXPECT_EQ(fixture.system.shownFolders, std::vector<fs::path>{folder});
    ASSERT_EQ(fixture.questions.asked.size(), 1u);
    EXPECT_EQ(fixture.questions.asked[0].caption, "Lorvane");
    EXPECT_EQ(fixture.questions.asked[0].text, kQuestion);
    ASSERT_EQ(fixture.system.installerStarts.size(), 1u);
    EXPECT_EQ(fixture.system.installerStarts[0].program, folder / c.installer);
    EXPECT_EQ(fixture.system.installerStarts[0].arguments, std::vector<std::string>{"/s"});
    EXPECT_EQ(fixture.system.installerStarts[0].workingFolder, folder);
    EXPECT_TRUE(fs::exists(folder / c.installer));
    EXPECT_EQ(fixture.StatusLine(), kInstalled);
}

INSTANTIATE_TEST_SUITE_P(Cases, GenerateDriverQuestion,
                         ::testing::Values(InstallerCase{"Qx72", 0x20, "SETUP.EXE"},
                                           InstallerCase{"Qx75", 0x40, "SETUP.EXE"},
                                           InstallerCase{"MultiPort", 0xE1, "QXQUIET.EXE"}),
                         [](const auto& info) { return std::string(info.param.label); });

struct InstallerEnd {
    const char* label;
    std::optional<std::uint32_t> exitCode;
    Outcome outcome;
    // The status line's text after "操作状态:"; a "%s" stands for the installer's path.
    std::string status;
};

// Only exit code 0 is an install; any other end is shown as it was seen.
TEST(GenerateDriver, TheInstallersEndDecidesTheOutcome) {
    const InstallerEnd ends[] = {
        {"exit code 0", 0, Outcome::DriverInstalled, "驱动安装程序已成功结束(退出代码0)"},
        {"exit code 1", 1, Outcome::InstallFailed, "驱动安装失败,安装程序的退出代码为1"},
        {"reboot required", 3010, Outcome::InstallFailed, "驱动安装失败,安装程序的退出代码为3010"},
        {"crashed", 0xC0000005u, Outcome::InstallFailed,
         "驱动安装失败,安装程序的退出代码为3221225477"},
        {"not started", std::nullopt, Outcome::InstallerNotRun,
         "驱动安装程序%s未能启动或未正常结束"},
    };
    for (const InstallerEnd& end : ends) {
        DriverFixture fixture;
        fixture.questions.answer = true;
        fixture.system.installerExitCodes = {end.exitCode};
        // A system with a driver-store tool still runs the package's own installer.
        fixture.system.driverStoreTool = "C:\\Windows\\System32\\pnputil.exe";
        fixture.SelectChip(0x40, "QX75");

        const CommandResult result = fixture.driver.OnGenerateDriver();

        const fs::path installer = fs::path(fixture.driver.DriverFolder()) / "SETUP.EXE";
        std::string status = end.status;
        if (const auto at = status.find("%s"); at != std::string::npos)
            status.replace(at, 2, installer.string());
        EXPECT_EQ(result.outcome, end.outcome) << end.label;
        EXPECT_EQ(result.Succeeded(), end.exitCode == 0u) << end.label;
        EXPECT_EQ(fixture.StatusLine(), "操作状态:" + status) << end.label;
        EXPECT_EQ(fixture.system.installerStarts.size(), 1u) << end.label;
    }
}

struct DriverStoreCase {
    const char* label;
    std::uint8_t chipType;
    std::vector<std::string> infFiles;  // in the order they are installed
};

// A package without an installer of its own is installed by the system's driver-store tool, one
// INF file a run, each named by its full path; without such a tool it is not installed at all.
TEST(GenerateDriver, APackageWithoutItsInstallerGoesThroughTheDriverStoreTool) {
    const fs::path tool = "C:\\Windows\\System32\\pnputil.exe";
    const DriverStoreCase cases[] = {
        {"single-port", 0x40, {"QX75SER.INF"}},
        {"multi-port", 0xE1, {"QXBUSENUM.INF", "QXVPORT.inf"}},
    };
    for (const DriverStoreCase& c : cases) {
        SCOPED_TRACE(c.label);
        CopiedPackages packages;
        fs::remove(packages / "QX75SER" / "SETUP.EXE");
        fs::remove(packages / "QXMULTI" / "QXQUIET.EXE");
        DriverFixture fixture(packages.Path());
        fixture.questions.answer = true;
        fixture.system.driverStoreTool = tool;
        fixture.SelectChip(c.chipType, "QX75");

        const CommandResult result = fixture.driver.OnGenerateDriver();

        const fs::path folder = fixture.driver.DriverFolder();
        ASSERT_EQ(fixture.system.installerStarts.size(), c.infFiles.size());
        for (std::size_t i = 0; i < c.infFiles.size(); ++i) {
            const auto& start = fixture.system.installerStarts[i];
            EXPECT_EQ(start.program, tool);
            EXPECT_EQ(start.arguments,
                      (std::vector<std::string>{"/add-driver", (folder / c.infFiles[i]).string(),
                                                "/install"}));
            EXPECT_EQ(start.workingFolder, folder);
        }
        EXPECT_EQ(result.outcome, Outcome::DriverInstalled);
        EXPECT_EQ(fixture.StatusLine(), kInstalled);

        DriverFixture noTool(packages.Path());
        noTool.questions.answer = true;
        noTool.SelectChip(c.chipType, "QX75");
        EXPECT_EQ(noTool.driver.OnGenerateDriver().outcome, Outcome::InstallerNotRun);
        EXPECT_TRUE(noTool.system.installerStarts.empty());
    }
}

struct DriverStoreEnd {
    const char* label;
    // The tool's results for the bus INF and the port INF of the multi-port package.
    std::vector<std::optional<std::uint32_t>> exitCodes;
    Outcome outcome;
    std::size_t runs;
    // After "操作状态:"; "%b" and "%p" stand for the bus and the port INF's path, "%t" the tool's.
    std::string status;
};

// 0 is an install, 3010 an install that needs a restart to finish; 259 adds the INF to the store
// without installing it on a device, and anything else is a failure. A run that does not succeed
// ends the install: the port driver is not added after a bus driver that failed.
TEST(GenerateDriver, TheDriverStoreToolsResultsDecideTheOutcome) {
    const DriverStoreEnd ends[] = {
        {"both installed",
         {0, 0},
         Outcome::DriverInstalled,
         2,
         "驱动安装程序已成功结束(退出代码0)"},
        {"a restart needed",
         {3010, 0},
         Outcome::InstalledRestartNeeded,
         2,
         "驱动已安装,需重新启动Windows才能完成(pnputil退出代码3010)"},
        {"no device for the bus driver",
         {259, 0},
         Outcome::DriverStoreNoDevice,
         1,
         "%b已加入驱动程序库,但没有设备装上它(pnputil退出代码259:没有与之匹配的设备,或设备已有更"
         "合适的驱动)"},
        {"the port driver refused",
         {0, 5},
         Outcome::DriverStoreFailed,
         2,
         "pnputil未能安装%p,退出代码为5"},
        {"the tool does not start",
         {std::nullopt},
         Outcome::InstallerNotRun,
         1,
         "驱动安装程序%t未能启动或未正常结束"},
    };
    const fs::path tool = "C:\\Windows\\Sysnative\\pnputil.exe";
    CopiedPackages packages;
    fs::remove(packages / "QXMULTI" / "QXQUIET.EXE");
    for (const DriverStoreEnd& end : ends) {
        SCOPED_TRACE(end.label);
        DriverFixture fixture(packages.Path());
        fixture.questions.answer = true;
        fixture.system.driverStoreTool = tool;
        fixture.system.installerExitCodes = end.exitCodes;
        fixture.SelectChip(0xE1, "QX78");

        const CommandResult result = fixture.driver.OnGenerateDriver();

        const fs::path folder = fixture.driver.DriverFolder();
        std::string status = end.status;
        for (const auto& [mark, path] :
             {std::pair{"%b", folder / "QXBUSENUM.INF"}, std::pair{"%p", folder / "QXVPORT.inf"},
              std::pair{"%t", tool}}) {
            if (const auto at = status.find(mark); at != std::string::npos)
                status.replace(at, 2, path.string());
        }
        EXPECT_EQ(result.outcome, end.outcome);
        EXPECT_EQ(result.Succeeded(), end.outcome == Outcome::DriverInstalled ||
                                          end.outcome == Outcome::InstalledRestartNeeded);
        EXPECT_EQ(fixture.system.installerStarts.size(), end.runs);
        EXPECT_EQ(fixture.StatusLine(), "操作状态:" + status);
    }
}

TEST(GenerateDriver, NoLeavesTheFolderShownAndInstallsNothing) {
    DriverFixture fixture;
    fixture.questions.answer = false;
    fixture.SelectChip(0x40, "QX75");

    fixture.driver.OnGenerateDriver();

    EXPECT_EQ(fixture.system.shownFolders.size(), 1u);
    EXPECT_EQ(fixture.questions.asked.size(), 1u);
    EXPECT_TRUE(fixture.system.installerStarts.empty());
    EXPECT_TRUE(fs::exists(fs::path(fixture.driver.DriverFolder()) / "QX75SER.INF"));
    EXPECT_EQ(fixture.StatusLine(), kReady);
}

// A port item selects its device: the second device's chip is the one generated for.
TEST(GenerateDriver, PortItemSelectsItsDevice) {
    DriverFixture fixture;
    fixture.bench.AddDevice(MakeChipProperty(0x60, "QX76", "1.0", 1), 2);
    fixture.SelectChip(0x20, "QX72");
    ASSERT_TRUE(fixture.bench.view.SelectPort(0, 1));

    fixture.driver.OnGenerateDriver();

    EXPECT_EQ(fixture.driver.DriverChipName(), "QX76");
    EXPECT_TRUE(fs::exists(fs::path(fixture.driver.DriverFolder()) / "QX75SER.INF"));
}

}  // namespace
}  // namespace lorvane::testing
