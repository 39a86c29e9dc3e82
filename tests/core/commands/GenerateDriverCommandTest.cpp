// SPDX-License-Identifier: Apache-2.0
// The Generate-driver command: its checks and messages, the refusal of hostile texts before
// anything is copied, and the question with the installer start.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/DriverFixture.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReady = "操作状态:就绪";
constexpr const char* kFailed = "操作状态:生成新驱动失败！";
constexpr const char* kQuestion =
    "驱动修改已完成，只支持32位操作系統，如需要支持64位，需要给驱动做微软数字签名。\r\n"
    "現在是否立刻安装?";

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
    EXPECT_EQ(fixture.system.installerStarts[0].argument, "/s");
    EXPECT_EQ(fixture.system.installerStarts[0].workingFolder, folder);
    EXPECT_TRUE(fs::exists(folder / c.installer));
    // Success leaves the status line as it was.
    EXPECT_EQ(fixture.StatusLine(), kReady);
}

INSTANTIATE_TEST_SUITE_P(Cases, GenerateDriverQuestion,
                         ::testing::Values(InstallerCase{"Qx72", 0x20, "SETUP.EXE"},
                                           InstallerCase{"Qx75", 0x40, "SETUP.EXE"},
                                           InstallerCase{"MultiPort", 0xE1, "QXQUIET.EXE"}),
                         [](const auto& info) { return std::string(info.param.label); });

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
