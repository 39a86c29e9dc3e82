// SPDX-License-Identifier: Apache-2.0
// The Save and Load commands over the fake bench, an in-memory form and a file chooser that
// answers as the test says: the selection, the layout by chip type, every message, the emptied form
// after a cancelled open, and files that a failed save leaves as they were.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/commands/ConfigFileCommands.h"
#include "core/family/ChipFamily.h"
#include "core/family/DefaultConfig.h"
#include "core/form/FormMapping.h"
#include "core/form/InMemoryForm.h"
#include "core/form/StatusLine.h"
#include "core/profile/ConfigFile.h"
#include "core/record/StringBlock.h"
#include "platform/RealFiles.h"
#include "support/FaultyStore.h"
#include "support/RealProfile.h"
#include "support/TempFolder.h"
#include "support/TestBench.h"

namespace lorvane {
namespace {

using testing::MakeChipProperty;
using testing::TestBench;

// Stands in for the file dialogs. Both methods give back whatever `answer` holds and log the call,
// so a test sees what the user would have been asked as well as what was chosen.
class FakeFileChooser : public FileChooser {
  public:
    // While unset, the chooser behaves like a dialog the user cancelled. A test that wants a file
    // must set it before running the command.
    std::optional<std::filesystem::path> answer;
    std::vector<std::string> asked;

    std::optional<std::filesystem::path> ChooseSaveFile(std::string_view proposedName,
                                                        std::string_view extension) override {
        // The log entry is compared as literal text, for example "save QX-Chip .cfg", so a change
        // in spacing or in the dot breaks the save test.
        asked.push_back("save " + std::string(proposedName) + " ." + std::string(extension));
        return answer;
    }
    std::optional<std::filesystem::path> ChooseOpenFile(std::string_view extension) override {
        asked.push_back("open ." + std::string(extension));
        return answer;
    }
};

// Every control the load fills, as text, to compare two forms.
std::string FormState(const InMemoryForm& form) {
    // The status line is left out on purpose: a command may report a message there while the rest
    // of the form must stay equal. The "|" after a text keeps neighbouring fields apart; without
    // it "12" and "34" would compare equal to "123" and "4".
    std::string state;
    for (ControlId edit :
         {ControlIds::kVidEdit, ControlIds::kPidEdit, ControlIds::kMaxPowerEdit,
          ControlIds::kBcdDeviceEdit, ControlIds::kManufacturerEdit, ControlIds::kProductEdit,
          ControlIds::kSerialEdit, ControlIds::kDumpPane})
        state += form.Text(edit) + "|";
    for (ControlId box : {ControlIds::kManufacturerCheck, ControlIds::kProductCheck,
                          ControlIds::kSerialCheck, ControlIds::kFlowControlCheck})
        state += form.Checked(box) ? "x" : "-";
    for (ControlId combo : {ControlIds::kPowerModeCombo, ControlIds::kWakeupCombo})
        state += std::to_string(form.ComboSelection(combo));
    return state;
}

std::string StatusOf(const InMemoryForm& form) {
    return form.Text(ControlIds::kStatusLine);
}

// The key names of the file's MODULE section, in file order.
std::vector<std::string> KeysOf(const std::filesystem::path& file) {
    std::vector<std::string> keys;
    // Cuts at the first '=', so a value that itself contains '=' does not affect the key. A line
    // without '=' is kept whole, since `find` then returns `npos`.
    for (const std::string& line : RealProfile(file).ReadSection(kConfigSection))
        keys.push_back(line.substr(0, line.find('=')));
    return keys;
}

// The full layout. The lists are compared as vectors, so the order of the keys counts as much as
// their presence.
const std::vector<std::string> kTenKeys = {"ChipType",   "Vid", "Pid", "BCD",  "Power",
                                           "Attributes", "CFG", "SN",  "PROD", "MAU"};
// The compact layout: the full list without BCD, Attributes, CFG and MAU, the other keys keeping
// their relative order.
const std::vector<std::string> kSixKeys = {"ChipType", "Vid", "Pid", "Power", "SN", "PROD"};

// The commands over a fake bench, a form, a chooser and a store that fails when told to.
struct Rig {
    // One device with that chip, selected, and the form showing that family's defaults (those of
    // chip 0x60 where the family has none).
    void AddSelectedDevice(std::uint8_t chipType, std::uint32_t configSupported = 1) {
        // The name is "QX-Chip" whatever the type. The proposed file name, the ChipType value and
        // the other-chip message are all checked against it.
        bench.AddDevice(MakeChipProperty(chipType, "QX-Chip", "1.0", configSupported));
        // The device has to be added before the refresh, which is what brings it into the tree. No
        // separate selection call follows, so the tests depend on the device being selected after
        // this step.
        bench.tree.RefreshDeviceTree();
        CompactConfigRecord compact;
        ConfigRecord full;
        // The condition also builds the record: a type whose compact defaults cannot be built
        // falls through to the full branch. There the second call runs if the first one fails, so
        // a type without defaults, such as 0x00 in the save test, would show the values of 0x60.
        if (chipType == kQx72ChipType && BuildDefaultConfig(chipType, compact))
            ShowConfigRecord(form, compact);
        else if (BuildDefaultConfig(chipType, full) || BuildDefaultConfig(0x60, full))
            ShowConfigRecord(form, full);
    }

    TestBench bench;
    InMemoryForm form;
    FakeFileChooser chooser;
    FaultyStore store;
    // Members are initialised in declaration order, and the commands are built from the form, the
    // tree, the chooser and the store. Keep this below them, so that they exist before it and are
    // destroyed after it.
    ConfigFileCommands commands{form, bench.tree, chooser, store};
    TempFolder folder;
    // Has to follow `folder`, whose path it is built from. This is a path and nothing more: no
    // file exists until a test or a save writes one, which is why an entry count of 0 proves that
    // nothing was saved.
    const std::filesystem::path file = folder / "saved.cfg";
};

TEST(ConfigFileCommands, InvalidSelectionChangesNothing) {
    struct Case {
        const char* what;
        bool withDevice;
        bool selectRoot;
    };
    for (const Case c : {Case{"no device", false, false}, Case{"root item", true, true}}) {
        Rig rig;
        // A usable answer is ready, so an empty `asked` at the end shows that the selection is
        // checked before the dialog opens, not that the dialog was cancelled.
        rig.chooser.answer = rig.file;
        if (c.withDevice)
            rig.bench.AddDevice(MakeChipProperty(0x60, "QX60", "1.0", 1));
        rig.bench.tree.RefreshDeviceTree();
        if (c.selectRoot)
            rig.bench.view.SelectItem(rig.bench.view.ItemAt({0}));
        rig.form.SetText(ControlIds::kVidEdit, "1234");
        const std::string before = FormState(rig.form);

        rig.commands.OnSaveConfig();
        EXPECT_EQ(StatusOf(rig.form), "操作状态:无效的选择") << c.what;
        // Emptied so that the second check cannot pass on the message the save left behind.
        rig.form.SetText(ControlIds::kStatusLine, "");
        rig.commands.OnLoadConfig();
        EXPECT_EQ(StatusOf(rig.form), "操作状态:无效的选择") << c.what;

        EXPECT_EQ(FormState(rig.form), before) << c.what;
        EXPECT_TRUE(rig.chooser.asked.empty()) << c.what;
        EXPECT_EQ(rig.folder.EntryCount(), 0u) << c.what;
    }
}

TEST(ConfigFileCommands, SaveWritesTheKeysOfTheDevicesLayout) {
    struct Case {
        std::uint8_t chipType;
        std::uint32_t configSupported;
        const std::vector<std::string>& keys;
    };
    // The layout follows the chip type and not the support flag: 0x60 gets ten keys with the flag
    // at 1 and at 0. Of these types, 0x20 alone gets the six compact keys.
    const Case cases[] = {
        {0x20, 1, kSixKeys}, {0x10, 1, kTenKeys}, {0x60, 1, kTenKeys},
        {0x60, 0, kTenKeys}, {0xE1, 1, kTenKeys}, {0x00, 0, kTenKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.chipType));
        Rig rig;
        rig.AddSelectedDevice(c.chipType, c.configSupported);
        rig.chooser.answer = rig.file;
        rig.commands.OnSaveConfig();
        EXPECT_EQ(StatusOf(rig.form), "操作状态:保存配置成功!");
        // Comparing the whole log also proves that the dialog was opened exactly once, with the
        // chip name as the proposed file name.
        EXPECT_EQ(rig.chooser.asked, std::vector<std::string>{"save QX-Chip .cfg"});
        EXPECT_EQ(KeysOf(rig.file), c.keys);
        EXPECT_EQ(RealProfile(rig.file).ReadString(kConfigSection, "ChipType", 99), "QX-Chip");
    }
}

TEST(ConfigFileCommands, CancelledSaveDoesNothing) {
    Rig rig;
    rig.AddSelectedDevice(0x60);
    // The chooser's answer stays unset, which makes this a cancel. The marker text would be
    // replaced if the save reported anything.
    rig.form.SetText(ControlIds::kStatusLine, StatusLineText("before"));
    rig.commands.OnSaveConfig();
    EXPECT_EQ(StatusOf(rig.form), "操作状态:before");
    EXPECT_EQ(rig.folder.EntryCount(), 0u);
}

TEST(ConfigFileCommands, FormThatCannotBeCollectedLeavesTheFile) {
    Rig rig;
    rig.AddSelectedDevice(0x60);
    WriteBytes(rig.file, "[MODULE]\r\nVid=1234\r\n");
    // An empty Vid is what makes collecting the form fail. The chooser does answer, so the
    // existing file is a real target that the command must leave byte for byte as it was.
    rig.form.SetText(ControlIds::kVidEdit, "");
    rig.chooser.answer = rig.file;
    rig.commands.OnSaveConfig();
    EXPECT_EQ(StatusOf(rig.form), "操作状态:从界面获取参数出错!");
    EXPECT_EQ(ReadBytes(rig.file), "[MODULE]\r\nVid=1234\r\n");
    EXPECT_EQ(rig.folder.EntryCount(), 1u);
}

// The keys are written at once: a failed write names the first key, ChipType, in either layout.
TEST(ConfigFileCommands, FailedSaveNamesTheKeyAndKeepsThePreviousFile) {
    struct Case {
        std::uint8_t chipType;
        int failingWrite;  // counted from 1
        const char* message;
    };
    const Case cases[] = {
        {0x60, 1, "保存ChipType数据至配置文件出错!"},
        {0x20, 1, "保存ChipType数据至配置文件出错!"},
    };
    // Bare line feeds and an odd value make the old content easy to tell from a saved file, so the
    // byte comparison would notice even a rewrite.
    const std::string previous = "[MODULE]\nVid=AAAA\n";
    for (const Case& c : cases) {
        Rig rig;
        rig.AddSelectedDevice(c.chipType);
        // The store fails the replace with this number; 1 is the first one the save makes.
        rig.store.failingReplace = c.failingWrite;
        WriteBytes(rig.file, previous);
        rig.chooser.answer = rig.file;

        rig.commands.OnSaveConfig();
        EXPECT_EQ(StatusOf(rig.form), std::string("操作状态:") + c.message);
        EXPECT_EQ(ReadBytes(rig.file), previous) << c.message;
        // One entry means the old file is still there and no temporary file was left beside it.
        EXPECT_EQ(rig.folder.EntryCount(), 1u) << c.message;
    }
}

TEST(ConfigFileCommands, FileThatCannotBeCreated) {
    Rig rig;
    rig.AddSelectedDevice(0x60);
    // The parent folder does not exist, so the file cannot be made at all. This has its own
    // message, apart from the one for a failed write.
    rig.chooser.answer = rig.folder / "no-such-folder" / "x.cfg";
    rig.commands.OnSaveConfig();
    EXPECT_EQ(StatusOf(rig.form), "操作状态:创建配置文件失败!");
}

TEST(ConfigFileCommands, SavedCheckBoxesComeBackOnLoad) {
    const ControlId boxes[] = {ControlIds::kSerialCheck, ControlIds::kProductCheck,
                               ControlIds::kManufacturerCheck};
    // Clearing one box at a time shows up boxes that are swapped: with the product box cleared,
    // the serial and manufacturer boxes must come back ticked and the product box must not.
    for (const ControlId cleared : boxes) {
        Rig rig;
        rig.AddSelectedDevice(0x60);
        rig.form.SetChecked(cleared, false);
        rig.chooser.answer = rig.file;
        rig.commands.OnSaveConfig();
        ASSERT_EQ(StatusOf(rig.form), "操作状态:保存配置成功!");

        // Wipes the form with an all-zero record. Otherwise the controls would still hold what was
        // saved, and the checks below would pass even if the load filled in nothing.
        ShowConfigRecord(rig.form, ConfigRecord{});
        rig.commands.OnLoadConfig();
        EXPECT_EQ(StatusOf(rig.form), "操作状态:加载配置成功!");
        for (const ControlId box : boxes)
            EXPECT_EQ(rig.form.Checked(box), box != cleared) << "cleared " << cleared;
        EXPECT_EQ(rig.form.Text(ControlIds::kVidEdit), "5E2B");
    }
}

TEST(ConfigFileCommands, ACancelledChoiceChangesNothingAndReportsNothing) {
    for (const bool load : {true, false}) {
        SCOPED_TRACE(load ? "load" : "save");
        Rig rig;
        rig.AddSelectedDevice(0x60);
        rig.form.TypeText(ControlIds::kVidEdit, "1234");
        rig.form.SetText(ControlIds::kStatusLine, "操作状态:读取配置成功");
        const auto before = FormState(rig.form);
        const CommandResult result =
            load ? rig.commands.OnLoadConfig() : rig.commands.OnSaveConfig();
        EXPECT_EQ(result.outcome, load ? Outcome::LoadCancelled : Outcome::SaveCancelled);
        // One question in both directions shows that the command got as far as the dialog, so the
        // unchanged form is due to the cancel and not to a refused selection.
        EXPECT_EQ(rig.chooser.asked.size(), 1u);
        EXPECT_EQ(FormState(rig.form), before);
        EXPECT_EQ(StatusOf(rig.form), "操作状态:读取配置成功");
    }
}

TEST(ConfigFileCommands, LoadUsesTheSelectedDevicesLayoutAndLeavesTheChip) {
    // A file from a compact chip, loaded for a 0x10 chip: read in the full layout.
    Rig rig;
    ASSERT_EQ(WriteConfigFile(rig.file, "QX20", CompactConfigRecord{}, platform::RealFiles()),
              ConfigWriteResult{});
    // BCD is not one of the compact keys, so the written file lacks it. Adding it tells the
    // layouts apart: the full one picks up 0300, the compact one would ignore it.
    WriteBytes(rig.file, ReadBytes(rig.file) + "BCD=0300\r\n");
    rig.AddSelectedDevice(0x10);
    const DeviceRecord before = rig.bench.tree.Devices()[0];
    // Setting up the device may have used the ports. With the log cleared here, an entry found
    // later can come from the load alone.
    rig.bench.ports.log.clear();

    rig.chooser.answer = rig.file;
    rig.commands.OnLoadConfig();
    EXPECT_EQ(StatusOf(rig.form), "操作状态:加载配置成功!配置文件用于QX20芯片,当前芯片为QX-Chip");
    ConfigRecord expected;
    // The type of the record selects the layout, here the full one. The BCD check that follows
    // guards the expectation itself: if the key had not been read, the dump comparison would prove
    // little.
    ReadConfigFile(rig.file, expected, platform::RealFiles());
    EXPECT_EQ(expected.Word(ConfigField::BcdDevice), 0x0300);
    EXPECT_EQ(rig.form.Text(ControlIds::kDumpPane), HexDumpText(expected.bytes));
    EXPECT_TRUE(rig.bench.ports.log.empty());
    EXPECT_EQ(rig.bench.tree.Devices()[0].fullConfig, before.fullConfig);
    EXPECT_EQ(rig.bench.tree.Devices()[0].compactConfig, before.compactConfig);
}

TEST(ConfigFileCommands, LoadForAChipOfType20FillsTheFormInTheCompactLayout) {
    Rig rig;
    rig.AddSelectedDevice(kQx72ChipType);
    // BCD and MAU are there to be ignored, as the compact layout has no such keys. There is no
    // ChipType either, and the load then reports plain success without naming another chip.
    WriteBytes(rig.file, "[MODULE]\r\nVid=1A2B\r\nBCD=0300\r\nSN=ABCDEFGH\r\nMAU=m\r\n");
    rig.chooser.answer = rig.file;
    rig.commands.OnLoadConfig();
    EXPECT_EQ(StatusOf(rig.form), "操作状态:加载配置成功!");

    // The compact keys only: no bcdDevice, no manufacturer.
    CompactConfigRecord expected;
    // Everything but Vid and SN stays at zero in the expected record, so a value taken over from
    // BCD, MAU or the earlier form would show in the dump.
    expected.SetWord(ConfigField::VendorId, 0x1A2B);
    EncodeCompactSerial(expected, "ABCDEFGH");
    EXPECT_EQ(rig.form.Text(ControlIds::kDumpPane), HexDumpText(expected.bytes));
    EXPECT_EQ(rig.form.Text(ControlIds::kSerialEdit), "ABCDEFGH");
    EXPECT_FALSE(rig.form.Enabled(ControlIds::kBcdDeviceEdit));
    EXPECT_FALSE(rig.form.Enabled(ControlIds::kManufacturerEdit));
}

}  // namespace
}  // namespace lorvane

namespace lorvane::testing {
namespace {

TEST(ConfigFileCommands, LoadTellsWhatTheFileHolds) {
    const std::string module = "[MODULE]\r\nChipType=QX-Chip\r\nVid=1234\r\nPid=5678\r\n";
    struct LoadCase {
        const char* name;
        std::optional<std::string> content;  // none: the chosen file does not exist
        Outcome outcome;
        const char* status;
        const char* vid;
    };
    // The last column tells whether the form was filled: 1234 comes from the file, while 5E2B is
    // the default the rig put there and must survive a failed load. The UTF-16 text is given its
    // length of 6 because it holds zero bytes, at which a plain literal would end.
    const LoadCase cases[] = {
        {"plain", module, Outcome::Loaded, "操作状态:加载配置成功!", "1234"},
        // Saved by an editor as UTF-8 "with signature": used to load as all zeros.
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + module, Outcome::Loaded,
         "操作状态:加载配置成功!", "1234"},
        {"UTF-16", std::string("\xFF\xFE[\0M\0", 6), Outcome::LoadFailed, "操作状态:加载配置失败!",
         "5E2B"},
        {"missing", std::nullopt, Outcome::LoadFailed, "操作状态:加载配置失败!", "5E2B"},
        // Loaded all the same, but the line says which chip the file is for.
        {"another chip", "[MODULE]\r\nChipType=QX78\r\nVid=1234\r\n", Outcome::LoadedOtherFamily,
         "操作状态:加载配置成功!配置文件用于QX78芯片,当前芯片为QX-Chip", "1234"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.AddSelectedDevice(0x60);
        if (c.content)
            WriteBytes(rig.file, *c.content);
        rig.chooser.answer = rig.file;
        EXPECT_EQ(rig.commands.OnLoadConfig().outcome, c.outcome);
        EXPECT_EQ(StatusOf(rig.form), c.status);
        EXPECT_EQ(rig.form.Text(ControlIds::kVidEdit), c.vid);
    }
}

TEST(ConfigFileCommands, LoadRefusesAPowerOrSerialTheChipsLayoutCannotHold) {
    struct LimitCase {
        std::uint8_t chipType;
        std::string module;
        Outcome outcome;
        const char* status;
    };
    // The limits depend on the chip: Power up to 511 and 10 serial characters in the full layout,
    // 255 and 8 in the compact one. The first case sits exactly on both full limits and loads. 256
    // and a serial of 9 characters would fit the full layout but are refused for the compact chip.
    const LimitCase cases[] = {
        {0x60, "Power=511\r\nSN=ABCDEFGHIJ\r\n", Outcome::Loaded, "操作状态:加载配置成功!"},
        {0x60, "Power=600\r\n", Outcome::LoadPowerOutOfRange,
         "操作状态:加载配置失败!配置文件中的Power必须在0到511之间"},
        {kQx72ChipType, "Power=256\r\n", Outcome::LoadPowerOutOfRange,
         "操作状态:加载配置失败!配置文件中的Power必须在0到255之间"},
        {0x60, "SN=" + std::string(5000, 'S') + "\r\n", Outcome::LoadSerialTooLong,
         "操作状态:加载配置失败!配置文件中的SN超过10个字符"},
        {kQx72ChipType, "SN=ABCDEFGHI\r\n", Outcome::LoadSerialTooLong,
         "操作状态:加载配置失败!配置文件中的SN超过8个字符"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.status);
        Rig rig;
        rig.AddSelectedDevice(c.chipType);
        // A valid Vid stands before the value under test. If the load filled the form key by key,
        // 1234 would already be showing when the bad value was found, and the comparison with
        // `before` would fail.
        WriteBytes(rig.file, "[MODULE]\r\nVid=1234\r\n" + c.module);
        rig.chooser.answer = rig.file;
        const std::string before = FormState(rig.form);
        EXPECT_EQ(rig.commands.OnLoadConfig().outcome, c.outcome);
        EXPECT_EQ(StatusOf(rig.form), c.status);
        if (c.outcome == Outcome::Loaded)
            EXPECT_EQ(rig.form.Text(ControlIds::kVidEdit), "1234");
        else  // nothing of the file reaches the form
            EXPECT_EQ(FormState(rig.form), before);
    }
}

}  // namespace
}  // namespace lorvane::testing
