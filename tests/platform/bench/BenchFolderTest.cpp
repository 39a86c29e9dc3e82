// SPDX-License-Identifier: Apache-2.0
// Benches on disk: where the default one lives, creation from the template (and never over an
// existing bench), the editor's refusals, the backend chooser, and the committed template matching
// its generator, and the description that docs/bench.md shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "TemporaryBench.h"
#include "platform/Backend.h"
#include "platform/bench/BenchDevice.h"
#include "platform/bench/BenchEditor.h"
#include "platform/bench/BenchFolder.h"
#include "platform/bench/template/BenchTemplate.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::TemporaryBench;

// Sets an environment variable for one scope; unset when `value` is null.
class ScopedVariable {
  public:
    // The old value is copied at once, since the pointer from getenv may not survive the change
    // made next. The name is kept as a pointer, so it must outlive the object; the tests pass
    // literals.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty old_ means the variable was not set, so it is removed again instead of being left
    // as an empty string. Nested scopes undo themselves in reverse order.
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Every file below `folder` (except the driver packages) by relative path, with its bytes.
std::map<fs::path, std::vector<std::uint8_t>> DeviceFiles(const fs::path& folder) {
    // The map is sorted by path, so two trees compare equal whatever order the file system lists
    // them in. Folders without files leave no entry.
    std::map<fs::path, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path relative = fs::relative(entry.path(), folder);
        // Looks at the first part of the relative path, so all that lies below ZOQDRV is left out,
        // at any depth.
        if (*relative.begin() != "ZOQDRV" && entry.is_regular_file())
            files[relative] = FileBytes(entry.path());
    }
    return files;
}

// Three steps: an absolute XDG_DATA_HOME wins, otherwise the folder under HOME is used, and with
// neither there is no default bench.
TEST(BenchFolder, TheDefaultBenchFollowsXdgDataHomeElseHome) {
    {
        ScopedVariable data("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(platform::DefaultBenchFolder(), fs::path("/data/home/lorvane/bench"));
    }
    ScopedVariable home("HOME", "/home/tech");
    // Unset, empty and relative values count alike as not given. The variable is set inside the
    // loop body, so each round puts it back before the next.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        ScopedVariable data("XDG_DATA_HOME", ignored);
        EXPECT_EQ(platform::DefaultBenchFolder(),
                  fs::path("/home/tech/.local/share/lorvane/bench"));
    }
    ScopedVariable noData("XDG_DATA_HOME", nullptr);
    // Nested inside the HOME set above: at the end of the test this one restores /home/tech first,
    // and the outer one then restores the real value.
    ScopedVariable noHome("HOME", nullptr);
    EXPECT_FALSE(platform::DefaultBenchFolder());
}

TEST(BenchFolder, AMissingBenchIsCreatedFromTheTemplateAndThenNeverOverwritten) {
    TemporaryBench bench;
    ASSERT_TRUE(bench.Prepared());
    const auto templateFolder = platform::FindBenchTemplate();
    ASSERT_TRUE(templateFolder);
    // Same relative paths and same bytes. The driver packages are not in this comparison, so their
    // folder is checked separately below.
    EXPECT_EQ(DeviceFiles(bench.Folder()), DeviceFiles(*templateFolder));
    EXPECT_TRUE(fs::is_directory(bench.Folder() / "ZOQDRV"));
    // No work folder is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(bench.Root()), fs::directory_iterator()), 1);

    // Makes the bench differ from the template. If preparing it again copied the template over it,
    // the missing device would be back.
    ASSERT_TRUE(platform::UnplugDevice(bench.Folder(), "01-qx71"));
    std::string error;
    EXPECT_EQ(platform::PrepareBench(bench.Folder(), error), bench.Folder());
    EXPECT_FALSE(fs::exists(bench.Device("01-qx71")));

    // The default bench goes through the same creation, below XDG_DATA_HOME.
    ScopedVariable data("XDG_DATA_HOME", (bench.Root() / "data").c_str());
    // An empty folder asks for the default bench, which the variable set above places under this
    // test's own root.
    const auto created = platform::PrepareBench({}, error);
    ASSERT_TRUE(created);
    EXPECT_EQ(*created, bench.Root() / "data" / "lorvane" / "bench");
    EXPECT_TRUE(fs::exists(*created / "01-qx71" / "memory.bin"));

    // A file where the bench should be is no bench.
    std::ofstream(bench.Root() / "file").put('x');
    // Something else already stands at that path, so the bench is refused rather than created in
    // its place.
    EXPECT_FALSE(platform::PrepareBench(bench.Root() / "file", error));
}

TEST(BenchFolder, TheEditorRefusesWhatIsNoDeviceAndSwitchesFaults) {
    TemporaryBench bench;
    ASSERT_TRUE(bench.Prepared());
    const fs::path templateFolder = platform::FindBenchTemplate().value_or(fs::path());
    EXPECT_FALSE(platform::PlugDevice(bench.Folder(), templateFolder, "06-qx62"))
        << "already plugged";
    // None of these is the plain name of a device: nothing at all, the parent folder, a path, the
    // folder of the driver packages, and a name the template does not have. Plugging, unplugging
    // and setting a fault must refuse them alike.
    for (const char* name : {"", "..", "../bench/06-qx62", "ZOQDRV", "no-such-device"}) {
        EXPECT_FALSE(platform::PlugDevice(bench.Folder(), templateFolder, name)) << name;
        EXPECT_FALSE(platform::UnplugDevice(bench.Folder(), name)) << name;
        EXPECT_FALSE(platform::SetFault(bench.Folder(), name, platform::BenchFault::Read, true));
    }
    // Unplugging removes a device's folder, so this makes sure the refused call for ZOQDRV removed
    // nothing.
    EXPECT_TRUE(fs::is_directory(bench.Folder() / "ZOQDRV"));

    EXPECT_EQ(platform::ParseBenchFault("read"), platform::BenchFault::Read);
    EXPECT_EQ(platform::ParseBenchFault("write"), platform::BenchFault::Write);
    // Fault names match exactly, in lower case.
    EXPECT_FALSE(platform::ParseBenchFault("Read"));

    // The fault is read back from the device's folder, which shows that it was stored on disk.
    // Setting the write fault must leave the read fault off, and switching it off must undo it.
    ASSERT_TRUE(platform::SetFault(bench.Folder(), "09-qx78", platform::BenchFault::Write, true));
    auto device = platform::ReadBenchDevice(bench.Device("09-qx78"));
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->writeFault);
    EXPECT_FALSE(device->readFault);
    ASSERT_TRUE(platform::SetFault(bench.Folder(), "09-qx78", platform::BenchFault::Write, false));
    EXPECT_FALSE(platform::ReadBenchDevice(bench.Device("09-qx78"))->writeFault);
}

TEST(BenchFolder, TheCommittedTemplateIsWhatItsGeneratorWrites) {
    // Used for its root alone; the template is generated into a new folder there.
    TemporaryBench scratch;
    const fs::path generated = scratch.Root() / "generated";
    ASSERT_TRUE(platform::WriteBenchTemplate(generated));
    const auto templateFolder = platform::FindBenchTemplate();
    ASSERT_TRUE(templateFolder);
    // A change to the generator without regenerating the committed files, or the reverse, fails
    // here. The driver packages are outside the comparison.
    EXPECT_EQ(DeviceFiles(generated), DeviceFiles(*templateFolder))
        << "regenerate with lorvane-make-bench-template data/bench-template";
}

// The description example of docs/bench.md, as a user copies it into a device folder.
std::string DocumentedDescription() {
    // The path is a macro set by the build. A document that cannot be opened gives empty text and
    // so ends in the empty result below.
    std::ifstream doc(LORVANE_BENCH_DOC);
    std::stringstream text;
    text << doc.rdbuf();
    const std::string whole = text.str();
    const std::string opening = "```ini\n";
    // Takes the first ini block of the document, so another one placed before it would be read
    // instead.
    const std::size_t start = whole.find(opening);
    if (start == std::string::npos)
        return {};
    // Skips the opening fence and its line break, seven characters: a fence found at 100 puts the
    // text at 107.
    const std::size_t body = start + opening.size();
    // A closing fence at 300 would give 193 characters. Without a closing fence the length becomes
    // huge, and substr cuts it to the rest of the document.
    return whole.substr(body, whole.find("```", body) - body);
}

TEST(BenchFolder, TheDocumentedDescriptionReadsAsItSays) {
    TemporaryBench bench;
    ASSERT_TRUE(bench.Prepared());
    const std::string description = DocumentedDescription();
    ASSERT_FALSE(description.empty());
    const fs::path folder = bench.Root() / "documented";
    fs::create_directory(folder);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is read below. Binary mode keeps the line ends as they are.
    std::ofstream(folder / "device.ini", std::ios::binary) << description;

    const auto device = platform::ReadBenchDevice(folder);
    ASSERT_TRUE(device) << description;
    // The IDs are hexadecimal in the description, without a prefix.
    EXPECT_EQ(device->vendorId, 0x5E2B);
    EXPECT_EQ(device->productId, 0x6B26);
    EXPECT_EQ(device->serial, "6C41300476");
    EXPECT_EQ(device->service, "QX75SER");
    EXPECT_EQ(device->chipType, 0x60);
    EXPECT_EQ(device->chipName, "QX62");
    EXPECT_EQ(device->configSupported, 1u);
    EXPECT_FALSE(device->readFault);
    ASSERT_EQ(device->ports.size(), 2u);
    EXPECT_EQ(device->ports[0].name, "ttyUSB5");
    EXPECT_EQ(device->ports[1].friendlyName, "USB Dual Serial (ttyUSB6)");
}

TEST(BenchFolder, TheWriteDelayIsWholeMillisecondsAndNeverNegative) {
    TemporaryBench bench;
    ASSERT_TRUE(bench.Prepared());
    const std::string description = DocumentedDescription();
    const std::string documented = "WriteDelay=0";
    // The test depends on the document showing exactly this line; the assertion below stops it if
    // the example changes.
    const std::size_t at = description.find(documented);
    ASSERT_NE(at, std::string::npos);
    const fs::path folder = bench.Root() / "slow";
    fs::create_directory(folder);
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"WriteDelay=250", 250}, {"WriteDelay=-5", 0}, {"WriteDelay=slow", 0}, {"", 0}};
    // The last row removes the line altogether. A bad or missing delay counts as zero and must not
    // make the device unreadable.
    for (const auto& [line, milliseconds] : cases) {
        std::string changed = description;
        // Starts from a fresh copy in each round, so the position found once stays right although
        // the lines differ in length.
        changed.replace(at, documented.size(), line);
        std::ofstream(folder / "device.ini", std::ios::binary | std::ios::trunc) << changed;
        const auto device = platform::ReadBenchDevice(folder);
        ASSERT_TRUE(device) << line;
        EXPECT_EQ(device->writeDelayMilliseconds, milliseconds) << line;
    }
}

// A description is read as the profile engine reads each value: the first section of a name
// (names and keys in any case, blanks trimmed), the first key of a name in it, one pair of quotes
// removed; the ports from Port0 up to the first section without a name.
TEST(BenchFolder, ADescriptionReadsByTheProfileRules) {
    TemporaryBench bench;
    ASSERT_TRUE(bench.Prepared());
    const fs::path folder = bench.Root() / "rules";
    fs::create_directory(folder);
    // Rewrites the one description file from scratch for each text and reads the folder again, so
    // nothing of the text before is left.
    const auto read = [&](const std::string& description) {
        std::ofstream(folder / "device.ini", std::ios::binary | std::ios::trunc) << description;
        return platform::ReadBenchDevice(folder);
    };

    // The first VendorId stands before any section and does not count; in the device section 5E2B
    // comes before 2222 and wins. ChipName is commented out there, and the later Device section is
    // not consulted, so it stays empty. Port1 may stand before Port0 in the file.
    const auto device = read(
        "VendorId=1111\r\n[port1]\r\nname=ttyB\r\n[ Device ]\r\nvendorid = 5E2B\r\n"
        "VendorId=2222\r\nProductID=6b26\r\nSerial=\" S 1 \"\r\n; ChipName=no\r\n"
        "[Port0]\r\nFriendlyName=First\r\nName=ttyA\r\n[Device]\r\nChipName=later\r\n"
        "[Port0]\r\nName=ttyLater\r\n[Port02]\r\nName=ttyC\r\n[Port3]\r\nName=ttyD\n");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->vendorId, 0x5E2B);
    EXPECT_EQ(device->productId, 0x6B26);
    // The quotes go but the blanks inside them stay, unlike the blanks around an unquoted value.
    EXPECT_EQ(device->serial, " S 1 ");
    EXPECT_EQ(device->chipName, "");
    // Port0 and Port1 are found. Port02 is not the name Port2, so the search ends there and Port3
    // is not reached.
    ASSERT_EQ(device->ports.size(), 2u);
    EXPECT_EQ(device->ports[0].name, "ttyA");
    EXPECT_EQ(device->ports[0].friendlyName, "First");
    EXPECT_EQ(device->ports[1].name, "ttyB");
    EXPECT_EQ(device->ports[1].friendlyName, "");

    // An empty first device section hides a later full one.
    EXPECT_FALSE(read("[Device]\r\n[Device]\r\nVendorId=5E2B\r\nProductId=6B26\r\n"));
    // Without a device section there is no device, even when both IDs are given.
    EXPECT_FALSE(read("VendorId=5E2B\r\nProductId=6B26\r\n"));
    EXPECT_FALSE(read(""));
}

TEST(BenchFolder, TheChooserGivesABenchBackendOverTheRequestedFolder) {
    TemporaryBench scratch;
    const fs::path folder = scratch.Root() / "chosen";
    std::string failure;
    // The folder does not exist yet, so this creates the bench as well as opening it.
    const auto backend = platform::CreateBackend(
        platform::BackendChoice{platform::BackendKind::SimulatedBench, folder, {}, {}}, failure);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->DriverPackageRoot(), folder / "ZOQDRV");
    // The port names can be asked for while the set is open, so it is opened first and closed
    // after.
    ASSERT_TRUE(backend->Candidates().OpenSet());
    EXPECT_EQ(backend->Candidates().PortName(0), "ttyUSB0");
    backend->Candidates().CloseSet();
    // The opener works by port name and does not need the candidate set, which is closed by now.
    // The caller closes the handle.
    const PortHandle handle = backend->Ports().OpenPort("ttyUSB0");
    EXPECT_NE(handle, kInvalidPortHandle);
    backend->Ports().ClosePort(handle);
    EXPECT_NE(backend->CreateHotplugMonitor(), nullptr);

    // A plain file where the bench should be: the result is null and the reason comes back through
    // the string passed in.
    std::ofstream(scratch.Root() / "file").put('x');
    EXPECT_EQ(platform::CreateBackend(
                  platform::BackendChoice{
                      platform::BackendKind::SimulatedBench, scratch.Root() / "file", {}, {}},
                  failure),
              nullptr);
    // In the program's default language: nothing here selects another.
    EXPECT_EQ(failure,
              "模拟台无法使用或创建：" + (scratch.Root() / "file").string() + " 不是文件夹");
}

}  // namespace
}  // namespace lorvane
