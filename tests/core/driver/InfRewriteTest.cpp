// SPDX-License-Identifier: Apache-2.0
// The INF rewriting: byte-exact results for each package, the VID and PID texts as typed, the
// single-line Strings section, and INF files or writes that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/DriverFixture.h"
#include "support/RealProfile.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// The expected files were rewritten for VID text 12ab and PID text ABCD.
struct SinglePortCase {
    const char* label;
    std::uint8_t chipType;
    std::string chipName;
    const char* infFile;
    const char* expectedFile;
};

void PrintTo(const SinglePortCase& c, std::ostream* out) {
    *out << c.label;
}

class SinglePortRewrite : public ::testing::TestWithParam<SinglePortCase> {};

TEST_P(SinglePortRewrite, GivesTheExpectedInfByteForByte) {
    const SinglePortCase& c = GetParam();
    DriverFixture fixture;
    fixture.SelectChip(c.chipType, c.chipName);

    fixture.driver.OnGenerateDriver();

    EXPECT_EQ(ReadBytes(fs::path(fixture.driver.DriverFolder()) / c.infFile),
              ReadBytes(kExpectedInfs / c.expectedFile));
    EXPECT_EQ(fixture.system.shownFolders.size(), 1u);
}

// 0x20 names the QX72 install sections; 0x40 one plain ID with a chip name kept whole, "/"
// included; 0x60 two interfaces; 0xD1 four.
INSTANTIATE_TEST_SUITE_P(
    Cases, SinglePortRewrite,
    ::testing::Values(
        SinglePortCase{"Qx72", 0x20, "QX72", "QX72SER.INF", "QX72SER_20.INF"},
        SinglePortCase{"Plain", 0x40, "QX75/QX82", "QX75SER.INF", "QX75SER_40.INF"},
        SinglePortCase{"TwoInterfaces", 0x60, "QX76", "QX75SER.INF", "QX75SER_60.INF"},
        SinglePortCase{"FourInterfaces", 0xD1, "QX79", "QX75SER.INF", "QX75SER_D1.INF"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MultiPortRewrite, GivesTheExpectedInfsAndTheSameInTheSubfolder) {
    DriverFixture fixture;
    fixture.SelectChip(0xE1, "QX78");

    fixture.driver.OnGenerateDriver();

    const fs::path folder = fixture.driver.DriverFolder();
    const fs::path subfolder = folder / "WIN 10&11&2016&2019";
    const std::string bus = ReadBytes(folder / "QXBUSENUM.INF");
    const std::string port = ReadBytes(folder / "QXVPORT.inf");
    EXPECT_EQ(bus, ReadBytes(kExpectedInfs / "QXBUSENUM_E1.INF"));
    EXPECT_EQ(port, ReadBytes(kExpectedInfs / "QXVPORT_E1.inf"));
    EXPECT_EQ(ReadBytes(subfolder / "QXBUSENUM.INF"), bus);
    EXPECT_EQ(ReadBytes(subfolder / "QXVPORT.inf"), port);
}

// Only the first 4 characters count, letter case and all; an empty PID is not refused.
TEST(SinglePortRewrite, TakesTheIdTextsAsTyped) {
    DriverFixture fixture;
    fixture.form.SetText(ControlIds::kVidEdit, "12abcd");
    fixture.form.SetText(ControlIds::kPidEdit, "");
    fixture.driver.CopyDriverPackage(0x40);

    ASSERT_TRUE(fixture.driver.RewriteSinglePortInf(0x40, "QX75"));

    ProfileFile inf = RealProfile(fs::path(fixture.driver.DriverFolder()) / "QX75SER.INF");
    EXPECT_EQ(inf.ReadSection("ControlFlags").back(), "ExcludeFromSelect=USB\\VID_12ab&PID_");
    EXPECT_EQ(inf.ReadSection("ZoqSemi.NTia64").back(),
              "%QX75SER.DeviceDesc%=QX75SER_Inst, USB\\VID_12ab&PID_");
}

// A small package of our own to show the edges of the rewriting rules.
class SmallPackage : public ::testing::Test {
  protected:
    void WritePackageInf(std::string_view text) {
        fs::create_directories(packages / "QX75SER");
        WriteBytes(packages / "QX75SER" / "QX75SER.INF", text);
        fixture.driver.CopyDriverPackage(0x40);
    }
    fs::path Inf() const { return fs::path(fixture.driver.DriverFolder()) / "QX75SER.INF"; }

    TempFolder packages;
    DriverFixture fixture{packages.Path()};
};

TEST_F(SmallPackage, OneLineStringsEndsWithTheNewLineFirst) {
    WritePackageInf("[ControlFlags]\r\nA=B\r\n[Strings]\r\nOld=\"old\"\r\n");

    ASSERT_TRUE(fixture.driver.RewriteSinglePortInf(0x40, "QX75"));

    EXPECT_EQ(RealProfile(Inf()).ReadSection("Strings"),
              (std::vector<std::string>{"QX75SER.DeviceDesc = \"USB-SERIAL\"", "Old=\"old\""}));
}

// Without a key=value template line there is no key for the new lines: nothing is written.
TEST_F(SmallPackage, ControlFlagsWithoutTemplateFailsBeforeAnyWrite) {
    WritePackageInf("[ControlFlags]\r\nNoEquals\r\n[Strings]\r\nOld=\"old\"\r\n");

    EXPECT_FALSE(fixture.driver.RewriteSinglePortInf(0x40, "QX75"));
    EXPECT_FALSE(fs::exists(Inf()));
    EXPECT_EQ(fixture.store.newFileCalls, 0);
}

// The INF is read from the maker's package, not from the package being built.
TEST(SinglePortRewrite, MissingInfFailsWithoutWriting) {
    CopiedPackages packages;
    fs::remove(packages / "QX75SER" / "QX75SER.INF");
    DriverFixture fixture(packages.Path());
    ASSERT_TRUE(fixture.driver.CopyDriverPackage(0x40));

    EXPECT_FALSE(fixture.driver.RewriteSinglePortInf(0x40, "QX75"));
    EXPECT_EQ(fixture.store.newFileCalls, 0);
}

// The INF is rewritten in memory and written once into the package being built: when that write
// fails, the generation reports the failure and leaves no package at all.
TEST(SinglePortRewrite, AFailedWriteLeavesNoPackage) {
    DriverFixture fixture;
    fixture.store.failingNewFile = 1;
    fixture.SelectChip(0x40, "QX75/QX82");

    fixture.driver.OnGenerateDriver();

    EXPECT_EQ(fixture.StatusLine(), "操作状态:生成新驱动失败！");
    EXPECT_EQ(fixture.store.newFileCalls, 1);
    EXPECT_TRUE(fixture.questions.asked.empty());
    EXPECT_TRUE(fixture.ProgramFolderEntries().empty());
    EXPECT_EQ(fixture.driver.DriverFolder(), "");
}

TEST(MultiPortRewrite, PortInfMissingFailsWithTheBusInfRewritten) {
    CopiedPackages packages;
    fs::remove(packages / "QXMULTI" / "QXVPORT.inf");
    DriverFixture fixture(packages.Path());
    ASSERT_TRUE(fixture.driver.CopyDriverPackage(0xE1));
    const fs::path folder = fixture.driver.DriverFolder();

    EXPECT_FALSE(fixture.driver.RewriteMultiPortInf());
    EXPECT_EQ(ReadBytes(folder / "QXBUSENUM.INF"), ReadBytes(kExpectedInfs / "QXBUSENUM_E1.INF"));
    EXPECT_FALSE(fs::exists(folder / "QXVPORT.inf"));
}

// The bus INF is written first, to the top folder and the subfolder; the port INF's write fails.
TEST(MultiPortRewrite, WriteFailingInThePortInfKeepsTheBusInf) {
    DriverFixture fixture;
    fixture.store.failingNewFile = 3;
    ASSERT_TRUE(fixture.driver.CopyDriverPackage(0xE1));
    const fs::path folder = fixture.driver.DriverFolder();

    EXPECT_FALSE(fixture.driver.RewriteMultiPortInf());
    EXPECT_EQ(fixture.store.newFileCalls, 3);
    EXPECT_EQ(ReadBytes(folder / "WIN 10&11&2016&2019" / "QXBUSENUM.INF"),
              ReadBytes(kExpectedInfs / "QXBUSENUM_E1.INF"));
    EXPECT_FALSE(fs::exists(folder / "QXVPORT.inf"));
}

TEST(MultiPortRewrite, MissingBusInfFailsWithoutWriting) {
    CopiedPackages packages;
    fs::remove(packages / "QXMULTI" / "QXBUSENUM.INF");
    DriverFixture fixture(packages.Path());
    ASSERT_TRUE(fixture.driver.CopyDriverPackage(0xE1));

    EXPECT_FALSE(fixture.driver.RewriteMultiPortInf());
    EXPECT_EQ(fixture.store.newFileCalls, 0);
}

}  // namespace
}  // namespace lorvane::testing
