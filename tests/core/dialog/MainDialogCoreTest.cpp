// SPDX-License-Identifier: Apache-2.0
// The main dialog core: its subsystems wired over one set of services, and the command routes.
#include <gtest/gtest.h>

#include "core/dialog/MainDialogCore.h"
#include "core/discovery/InMemoryTreeView.h"
#include "core/form/InMemoryForm.h"
#include "platform/RealFiles.h"
#include "support/TestBench.h"

namespace lorvane {
namespace {

// Drives the dialog core through its command entry point and reads the result from the form's
// status line. The stubs stand for a user who cancels file choices and answers no, and for a
// system that runs no installer. The fixture joins them with a bench of two fake chips, and passes
// selection changes in the view on to the core's tree. A refresh has to come first in a test,
// because it lists the devices and selects the one that later commands work on.
class NoFiles : public FileChooser {
  public:
    std::optional<std::filesystem::path> ChooseSaveFile(std::string_view,
                                                        std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> ChooseOpenFile(std::string_view) override {
        return std::nullopt;
    }
};

// The program folder is an empty path and no installer ever yields an exit code, so generating a
// driver cannot get through in these tests.
class NoDriverSystem : public DriverSystem {
  public:
    LocalTime Now() override { return {}; }
    std::filesystem::path ProgramFolder() override { return {}; }
    void ShowFolder(const std::filesystem::path&) override {}
    std::optional<std::uint32_t> RunInstaller(const std::filesystem::path&,
                                              const std::vector<std::string>&,
                                              const std::filesystem::path&) override {
        return std::nullopt;
    }
};

class NoQuestions : public QuestionAsker {
  public:
    bool AskYesNo(std::string_view, std::string_view) override { return false; }
    void Tell(std::string_view, std::string_view) override {}
};

// The core is declared last: members are built in order of declaration, so the services handed to
// it exist before it and are destroyed after it.
class MainDialogCoreTest : public ::testing::Test {
  protected:
    MainDialogCoreTest() {
        bench.AddDevice(testing::MakeChipProperty(0x40, "QX74", "V1.0", 1));
        bench.AddDevice(testing::MakeChipProperty(0x60, "QX76", "V2.1", 1), 2);
        // Without this callback a selection in the view would never reach the tree. It may name
        // the core, as all members are built by the time the constructor body runs.
        view.SetSelectionChanged([this] { core.tree.OnTreeSelChanged(); });
    }

    testing::TestBench bench;
    InMemoryForm form;
    InMemoryTreeView view;
    NoFiles files;
    NoDriverSystem driverSystem;
    NoQuestions questions;
    MainDialogCore core{MainDialogServices{form, view, bench.candidates, bench.ports, bench.library,
                                           bench.log, bench.sleeper, files, driverSystem, questions,
                                           platform::RealFiles(), "/nonexistent"}};
};

TEST_F(MainDialogCoreTest, RefreshListsTheDevicesAndReadsTheLastOne) {
    ASSERT_TRUE(core.OnCommand(CommandIds::kRefreshDevices));
    // Starts at a value that is no index in the table, so the 1 below can only come from the call.
    // Indices count from 0, which makes 1 the second and last device.
    std::uint8_t device = 0xFF;
    ASSERT_TRUE(core.tree.GetSelectedDevice(&device));
    EXPECT_EQ(device, 1);
    EXPECT_EQ(form.Text(ControlIds::kStatusLine), "操作状态:读取配置成功");
}

// The fixture's 2 devices and the 15 added here make 17, one more than the 16 the table takes.
TEST_F(MainDialogCoreTest, ARebuildSaysHowManyDevicesWereLeftOut) {
    for (int d = 0; d < 15; ++d)
        bench.AddDevice(testing::MakeChipProperty(0x40, "QX74", "V1.0", 1));
    core.OnCommand(CommandIds::kRefreshDevices);
    EXPECT_EQ(form.Text(ControlIds::kStatusLine), "操作状态:读取配置成功；另有1个设备未列出");

    // A rebuild within the tables adds nothing.
    bench.candidates.candidates.resize(2);
    // The two candidates kept are the port of the first device and the first port of the second,
    // so two devices remain and the note about omitted ones goes away.
    core.OnCommand(CommandIds::kRefreshDevices);
    EXPECT_EQ(form.Text(ControlIds::kStatusLine), "操作状态:读取配置成功");
}

TEST_F(MainDialogCoreTest, RoutesEachCommandToItsHandler) {
    core.OnCommand(CommandIds::kRefreshDevices);
    struct Route {
        int commandId;
        std::string status;
    };
    // The order matters: the cancelled load expects the status that the read before it left
    // behind.
    const Route routes[] = {
        {ControlIds::kRestoreButton, "操作状态:加载默认配置值"},
        {ControlIds::kWriteButton, "操作状态:写入配置成功"},
        {ControlIds::kReadButton, "操作状态:读取配置成功"},
        // The test's chooser cancels: nothing changes, nothing is reported.
        {CommandIds::kLoadConfig, "操作状态:读取配置成功"},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.commandId);
        // True means that the core owns the command, not that the command succeeded; the cancelled
        // load and the failed driver below return it as well.
        EXPECT_TRUE(core.OnCommand(route.commandId));
        EXPECT_EQ(form.Text(ControlIds::kStatusLine), route.status);
    }
    // The missing package fails the rewriting.
    EXPECT_TRUE(core.OnCommand(ControlIds::kGenerateDriverButton));
    EXPECT_EQ(form.Text(ControlIds::kStatusLine), "操作状态:生成新驱动失败！");
}

// False hands the command back to the caller. An ID of 0 is treated the same way as the two named
// ones.
TEST_F(MainDialogCoreTest, LeavesCommandsItDoesNotOwnToTheShell) {
    EXPECT_FALSE(core.OnCommand(CommandIds::kAbout));
    EXPECT_FALSE(core.OnCommand(CommandIds::kDeviceManager));
    EXPECT_FALSE(core.OnCommand(0));
}

}  // namespace
}  // namespace lorvane
