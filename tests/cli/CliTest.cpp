// SPDX-License-Identifier: Apache-2.0
// lorvane-cli run as a process against a temporary copy of the bench template: every command, its
// text and JSON output, its exit codes and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CliRunner.h"
#include "support/TempFolder.h"

namespace lorvane::cli::test {

namespace {

namespace fs = std::filesystem;

// Ports of the template's devices, which select them through --port.
constexpr const char* kDualPortChipPort = "ttyUSB6";  // chip type 0x60, second of its ports
constexpr const char* kCompactChipPort = "ttyUSB1";   // chip type 0x20
constexpr const char* kOctalChipPort = "ttyUSB13";    // chip type 0xE1
// Its device.ini says ConfigSupported=0, so commands on it end with a status line instead of a
// form. One test below rewrites that entry to 1.
constexpr const char* kUnsupportedChipPort = "ttyUSB21";
// The bench commands and direct reads of memory.bin go by this folder name, while the other
// commands find the same device by port.
constexpr const char* kDualPortChipFolder = "06-qx62";

// Unless a test passes --lang or sets LC_ALL itself, the output is in Chinese, because SetUp sets
// the locale to C.UTF-8. Expected texts without --lang en depend on that.
class CliTest : public TemplateBenchTest {
  protected:
    // The program can be replaced because some tests run a copy from another folder, where the
    // library lookup and the generated driver folders depend on the program's own place.
    CliRun Run(std::vector<std::string> arguments,
               const fs::path& program = LORVANE_CLI_PROGRAM) const {
        return RunOnBench(std::move(arguments), program);
    }
    CliRun RunJson(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "--json");
        return Run(arguments);
    }

    // The device index that `list` shows for the device owning `port`.
    int DeviceOfPort(const std::string& port) const {
        // Asks the program anew at each call, so the answer follows a plug or unplug made in
        // between. A port that no device owns gives -1, which must not be used as an array index.
        const nlohmann::json listed = RunJson({"list"}).Json();
        for (const nlohmann::json& device : listed["devices"]) {
            for (const nlohmann::json& each : device["ports"]) {
                if (each["portName"] == port)
                    return device["index"].get<int>();
            }
        }
        return -1;
    }
};

// Each device tells its USB IDs, serial and bus path (on the bench: its folder), and the two
// ports of the reprogrammed HI-2, listed as devices of their own, are marked as one chip.
TEST_F(CliTest, ListTellsChipsApartAndMarksPortsOfOneChip) {
    // The numbers from DeviceOfPort serve as positions in this array. That holds because index and
    // position agree, which the test of the list command checks entry by entry.
    const nlohmann::json devices = RunJson({"list"}).Json()["devices"];
    const int dual = DeviceOfPort(kDualPortChipPort);
    const int harborFirst = DeviceOfPort("ttyUSB22");
    const int harborSecond = DeviceOfPort("ttyUSB23");
    // Both ports must be found on different devices before the table means anything: were both
    // lookups to fail, they would give -1 twice and stop here.
    ASSERT_NE(harborFirst, harborSecond);
    // The two HI-2 rows have the same IDs, serial and path, so nothing but sameChipAs relates
    // them, each naming the other's index. The dual chip has two ports on one device and therefore
    // names no other.
    const struct {
        int device;
        const char* vidPid;
        const char* serial;
        const char* path;
        std::vector<int> sameChipAs;
    } cases[] = {
        {dual, "5E2B:6B26", "6C41300476", "bench:06-qx62", {}},
        {harborFirst, "3C1F:0A05", "HI20240117", "bench:11-harbor-hi2", {harborSecond}},
        {harborSecond, "3C1F:0A05", "HI20240117", "bench:11-harbor-hi2", {harborFirst}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const nlohmann::json& device = devices[c.device];
        EXPECT_EQ(device["usb"]["vidPid"], c.vidPid);
        EXPECT_EQ(device["usb"]["serial"], c.serial);
        EXPECT_EQ(device["usb"]["path"], c.path);
        EXPECT_EQ(device["sameChipAs"].get<std::vector<int>>(), c.sameChipAs);
    }
    const std::string text = Run({"--lang", "en", "list"}).out;
    EXPECT_NE(text.find("      USB 5E2B:6B26, serial 6C41300476, path bench:06-qx62\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("path bench:11-harbor-hi2, one chip with device " +
                        std::to_string(harborSecond) + "\n"),
              std::string::npos)
        << text;
}

// A write that gives the chip a vendor ID the shipped udev rule does not cover warns and prints
// the rule line to add; udev-rule prints the same line.
TEST_F(CliTest, WritingAnUncoveredVendorIdTellsTheUdevRuleLine) {
    // Written out by hand as the one expected text for both commands: the warning of write must
    // contain it as a line of its own, and udev-rule must print it and nothing else.
    const std::string line =
        "SUBSYSTEM==\"tty\", SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"1234\", "
        "ATTRS{idProduct}==\"0001\", GROUP=\"lorvane\", MODE=\"0660\", TAG+=\"uaccess\"";
    const CliRun uncovered = Run(
        {"--lang", "en", "write", "--port", kDualPortChipPort, "--vid", "1234", "--pid", "0001"});
    ASSERT_EQ(uncovered.exitCode, 0) << uncovered.err;
    // The warning does not make the write fail: the result stands on standard output with exit
    // code 0, and the advice goes to standard error.
    EXPECT_NE(uncovered.out.find("Status: Configuration written and verified\n"), std::string::npos)
        << uncovered.out;
    EXPECT_NE(uncovered.err.find("lorvane-cli: warning: the udev rule"), std::string::npos);
    EXPECT_NE(uncovered.err.find("udev-rule --vid 1234 --pid 0001 --install"), std::string::npos);
    EXPECT_NE(uncovered.err.find("\n" + line + "\n"), std::string::npos) << uncovered.err;
    // Only the product ID is given, yet the rule names vendor 1234, which the chip holds since the
    // write above. The rule is thus made from the IDs the chip has afterwards, not from the
    // options alone.
    EXPECT_EQ(RunJson({"write", "--port", kDualPortChipPort, "--pid", "0002"}).Json()["udevRule"],
              "SUBSYSTEM==\"tty\", SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"1234\", "
              "ATTRS{idProduct}==\"0002\", GROUP=\"lorvane\", MODE=\"0660\", TAG+=\"uaccess\"");

    // The product ID is still 0002 from the write before, so the vendor ID is what silences the
    // warning. Standard error must be empty, not merely free of the word.
    const CliRun covered = Run({"write", "--port", kDualPortChipPort, "--vid", "7D19"});
    ASSERT_EQ(covered.exitCode, 0) << covered.err;
    EXPECT_EQ(covered.err, "");

    // A product ID of 1 is padded to four digits, which is why the output equals the line written
    // for 0001.
    const CliRun printed = Run({"udev-rule", "--vid", "1234", "--pid", "1"});
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_EQ(printed.out, line + "\n");
    EXPECT_EQ(Run({"udev-rule", "--vid", "12345"}).exitCode, 2);
    EXPECT_EQ(Run({"udev-rule"}).exitCode, 2);
}

// udev-rule --install --rules-dir adds the line to the local rules file in that folder, readable
// by everyone as udev's rules are; a second install leaves the file as it is, another ID adds its
// own line; a folder that cannot be written is said.
TEST_F(CliTest, UdevRuleInstallsIntoTheGivenFolderOnce) {
    const fs::path folder = Scratch() / "rules.d";
    fs::create_directory(folder);
    const fs::path file = folder / "71-lorvane-local.rules";
    // Without --pid the rule has no idProduct part and so matches every product of the vendor. The
    // later install with --pid is therefore a different line, though its vendor is the same.
    const std::string line =
        "SUBSYSTEM==\"tty\", SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"1234\", "
        "GROUP=\"lorvane\", MODE=\"0660\", TAG+=\"uaccess\"";
    const std::vector<std::string> install{"--lang", "en",        "udev-rule",   "--vid",
                                           "1234",   "--install", "--rules-dir", folder.string()};
    // Child processes inherit the umask, so it is fixed here to keep the expected mode 0644
    // independent of whoever runs the tests. It belongs to the whole process and is put back
    // before the results are judged.
    const mode_t umaskBefore = ::umask(022);
    const CliRun first = Run(install);
    const CliRun second = Run(install);
    const CliRun other = Run({"udev-rule", "--vid", "1234", "--pid", "0001", "--install",
                              "--rules-dir", folder.string()});
    ::umask(umaskBefore);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("Added to " + file.string()), std::string::npos) << first.out;
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644));
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("holds the line already"), std::string::npos) << second.out;
    EXPECT_EQ(other.exitCode, 0) << other.err;
    // Comparing the whole file shows two things at once: the second install added no copy, and the
    // third appended its line behind the first without touching it.
    EXPECT_EQ(ReadFile(file), line + "\n" +
                                  "SUBSYSTEM==\"tty\", SUBSYSTEMS==\"usb\", "
                                  "ATTRS{idVendor}==\"1234\", ATTRS{idProduct}==\"0001\", "
                                  "GROUP=\"lorvane\", MODE=\"0660\", TAG+=\"uaccess\"\n");

    // A line that only quotes the rule (a comment) is no installed rule.
    const fs::path quoted = Scratch() / "quoted.d";
    fs::create_directory(quoted);
    // The unnamed stream closes at the end of this statement, so the comment line is on disk
    // before the program reads the file.
    std::ofstream(quoted / "71-lorvane-local.rules") << "# " << line << "\n";
    ASSERT_EQ(
        Run({"udev-rule", "--vid", "1234", "--install", "--rules-dir", quoted.string()}).exitCode,
        0);
    // The quoted line stays and the real one follows it. A search for the rule's text anywhere in
    // the file would have found it in the comment and added nothing.
    EXPECT_EQ(ReadFile(quoted / "71-lorvane-local.rules"), "# " + line + "\n" + line + "\n");

    // --rules-dir only with --install.
    EXPECT_EQ(Run({"udev-rule", "--vid", "1234", "--rules-dir", folder.string()}).exitCode, 2);

    // A folder that cannot be written: one that is not there, and a read-only one (which root
    // writes all the same).
    const fs::path readOnly = Scratch() / "read-only.d";
    fs::create_directory(readOnly);
    fs::permissions(readOnly, fs::perms(0555));
    std::vector<fs::path> unwritable{Scratch() / "missing.d"};
    if (::geteuid() != 0)
        unwritable.push_back(readOnly);
    for (const fs::path& target : unwritable) {
        const CliRun refused =
            Run({"udev-rule", "--vid", "1234", "--install", "--rules-dir", target.string()});
        EXPECT_EQ(refused.exitCode, 1) << target;
        // The whole of standard error is compared, in the fixture's Chinese: one line that names
        // the rules file, not just the folder.
        EXPECT_EQ(refused.err,
                  "lorvane-cli: 无法写入 " + (target / "71-lorvane-local.rules").string() + "\n");
        EXPECT_FALSE(fs::exists(target / "71-lorvane-local.rules"));
    }
    // Removing entries from a folder needs write permission on it, so it is given back before the
    // scratch folder is deleted.
    fs::permissions(readOnly, fs::perms(0755));
}

// Every result object has one style: indented, as read --json prints it.
TEST_F(CliTest, EveryJsonResultHasOneStyle) {
    const std::string store = (Scratch() / "jobs.db").string();
    // The first element spells out its type because the list's type is deduced from it; the braces
    // that follow are then converted to the same vector type.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"--json", "read"},
                                                    {"--json", "list"},
                                                    {"--json", "job", "list", "--store", store}}) {
        const CliRun run = Run(command);
        // A search from the back that may start no later than position 0 can match only at the
        // beginning. The text must open with a brace, a line break, two spaces and the ok key.
        EXPECT_EQ(run.out.rfind("{\n  \"ok\": ", 0), 0u) << run.out;
    }
}

// A mistyped option is named with the nearest one the command knows; an unknown one without a
// near neighbour is named alone.
TEST_F(CliTest, AnUnknownOptionIsNamedWithTheNearestKnownOne) {
    // The misspelt options stand before the command, behind it and behind a subcommand, so that
    // each place is seen to know its own options. The last row expects no suggestion.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"read", "--devce", "3"}, "unknown option --devce (did you mean --device?)"},
        {{"--simulat", "list"}, "unknown option --simulat (did you mean --simulate?)"},
        {{"write", "--port", "ttyUSB5", "--any-famly"},
         "unknown option --any-famly (did you mean --any-family?)"},
        {{"job", "create", "x", "--serial-prefx", "A"},
         "unknown option --serial-prefx (did you mean --serial-prefix?)"},
        {{"read", "--bogus"}, "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), {"--lang", "en"});
        const CliRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        // Compared in full, so a suggestion added to the --bogus message would fail, as would a
        // second line of usage text.
        EXPECT_EQ(run.err, std::string("lorvane-cli: ") + c.message + "\n");
    }
}

// Each command's help shows its own options and an example, not the program's footer.
TEST_F(CliTest, EachCommandsHelpHasItsOwnExample) {
    for (const char* command :
         {"list", "read", "defaults", "write", "save", "verify", "backup", "restore",
          "generate-driver", "udev-rule", "history", "bench", "job", "produce", "report"}) {
        const CliRun help = Run({"--lang", "en", command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << command;
        // The test on the letter u picks out udev-rule, the one command in this list whose example
        // starts with sudo. A new command that begins with u would be expected to show sudo as
        // well, so this condition has to change with it.
        EXPECT_NE(help.out.find(std::string("Example:\n  ") + (command[0] == 'u' ? "sudo " : "") +
                                "lorvane-cli "),
                  std::string::npos)
            << command << ": " << help.out;
        EXPECT_EQ(help.out.find("Field options set the form exactly"), std::string::npos)
            << command;
    }
    // Option names are the same in both languages, so this check needs no --lang; the heading in
    // the next one does.
    EXPECT_NE(Run({"write", "--help"}).out.find("--keep-serial"), std::string::npos);
    EXPECT_NE(Run({"--lang", "en", "--help"}).out.find("Exit status:"), std::string::npos);
}

// A bench change that cannot be made says why.
TEST_F(CliTest, ARefusedBenchChangeSaysWhy) {
    // The rows set two kinds of refusal apart: plug looks a name up in the template, while unplug
    // and fault look it up among the bench's own devices. The unplug message lists those devices,
    // and the row checks the beginning of that list.
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        {{"bench", "plug", kDualPortChipFolder}, "06-qx62 is plugged in already"},
        {{"bench", "plug", "99-none"}, "the bench template has no device of that name"},
        {{"bench", "unplug", "99-none"}, "has no device 99-none (its devices: 01-qx71, 02-qx72,"},
        {{"bench", "fault", "99-none", "read", "on"}, "has no device 99-none"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), {"--lang", "en"});
        const CliRun run = Run(arguments);
        // These commands are well formed and refused by the state of the bench, so they give 1. A
        // fault kind that does not exist is a usage error and gives 2.
        EXPECT_EQ(run.exitCode, 1) << c.reason;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
}

// Every control of the form has a stable ASCII key in "controls", the same in both languages,
// beside its label key in "form".
TEST_F(CliTest, EveryControlHasAnAsciiKeyInEveryLanguage) {
    const std::vector<std::string> keys = {
        "vid",        "pid",         "bcd",          "powerMa",       "powerMode",
        "wakeup",     "flowControl", "manufacturer", "product",       "serial",
        "autoSerial", "readButton",  "writeButton",  "restoreButton", "generateDriverButton"};
    // Both passes expect the same keys, so a key that followed the language would fail in one of
    // them.
    for (const char* language : {"zh", "en"}) {
        const nlohmann::json report =
            RunJson({"--lang", language, "read", "--port", kDualPortChipPort}).Json();
        std::vector<std::string> listed;
        for (const auto& [key, control] : report["controls"].items())
            listed.push_back(key);
        std::vector<std::string> expected = keys;
        std::sort(expected.begin(), expected.end());  // the test's JSON object sorts its keys
        EXPECT_EQ(listed, expected) << language;
        // The form is keyed by labels that stay as they are under --lang en, even the Chinese
        // ones, so one literal finds the entry in both passes. Comparing whole objects shows that
        // the two views carry the same state.
        EXPECT_EQ(report["controls"]["flowControl"],
                  report["form"]["CDC模式下启用(CTS/RTS)硬件流控"]);
        EXPECT_EQ(report["controls"]["serial"], report["form"]["Serial String"]);
        EXPECT_EQ(report["controls"]["writeButton"], report["form"]["写入配置"]);
    }
}

// "-" as the report's CSV file is standard output: the CSV alone, no file named "-".
TEST_F(CliTest, ADashIsStandardOutputForTheReportsCsv) {
    // An explicit store inside the scratch folder keeps the job away from any store the user may
    // have and starts the test without earlier jobs.
    const std::string store = (Scratch() / "jobs.db").string();
    const std::string golden = (Scratch() / "golden.cfg").string();
    // The steps build on each other: report needs a job, and this job is created from a saved
    // form. Each is asserted, since a failure here would make the CSV comparison meaningless.
    ASSERT_EQ(Run({"save", golden, "--port", "ttyUSB5"}).exitCode, 0);
    ASSERT_EQ(Run({"job", "create", "line3", "--from", golden, "--serial-prefix", "LN3",
                   "--serial-first", "0", "--serial-width", "4", "--store", store})
                  .exitCode,
              0);
    const CliRun csv = Run({"report", "line3", "--csv", "-", "--store", store});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    const std::string fileCsv = (Scratch() / "line3.csv").string();
    ASSERT_EQ(Run({"report", "line3", "--csv", fileCsv, "--store", store}).exitCode, 0);
    EXPECT_FALSE(csv.out.empty());
    // Equality with the named file rules out a status line or a different line ending on standard
    // output.
    EXPECT_EQ(csv.out, ReadFile(fileCsv));
    // The child inherits the test's working folder, so a file literally named "-" would turn up
    // here.
    EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
    // One stream cannot carry both the CSV and the JSON object. This command answers the clash
    // with 1, where save and backup answer it with 2.
    EXPECT_EQ(Run({"--json", "report", "line3", "--csv", "-", "--store", store}).exitCode, 1);
}

// "-" as the file that save and backup write is standard output: the file's bytes alone, as a
// named file gets them, and no file named "-".
TEST_F(CliTest, ADashIsStandardOutputForTheFilesCommandsWrite) {
    const struct {
        const char* command;
        const char* file;
    } cases[] = {
        {"save", "dual.cfg"},
        {"backup", "dual.bin"},
    };
    for (const auto& c : cases) {
        const CliRun piped = Run({c.command, "-", "--port", kDualPortChipPort});
        EXPECT_EQ(piped.exitCode, 0) << c.command << ": " << piped.err;
        // Standard output belongs to the file's bytes here, and the success message is not moved
        // to standard error either.
        EXPECT_EQ(piped.err, "") << c.command;
        const std::string file = (Scratch() / c.file).string();
        ASSERT_EQ(Run({c.command, file, "--port", kDualPortChipPort}).exitCode, 0) << c.command;
        EXPECT_FALSE(piped.out.empty()) << c.command;
        EXPECT_EQ(piped.out, ReadFile(file)) << c.command;
        EXPECT_FALSE(fs::exists(fs::current_path() / "-")) << c.command;
        // save adds .cfg to a name that has no extension, as dual becomes dual.cfg in another
        // test. A dash treated as an ordinary name would therefore leave this file instead.
        EXPECT_FALSE(fs::exists(fs::current_path() / "-.cfg")) << c.command;
    }
}

// "-" where it names no file to read: refused as a usage error that says why, before anything
// is done.
TEST_F(CliTest, ADashIsRefusedWhereItIsNoFileForReading) {
    const std::string rules = (Scratch() / "rules.d").string();
    // The rows have different reasons: two outputs that would share one stream, a trace that would
    // mix with the listing, a store that cannot be a stream, and an option that needs a folder.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--json", "save", "-", "--port", kDualPortChipPort},
         "FILE - and --json would both write to standard output"},
        {{"--json", "backup", "-", "--port", kDualPortChipPort},
         "FILE - and --json would both write to standard output"},
        {{"--trace", "-", "list"}, "--trace - would mix the trace into the command's output"},
        {{"job", "list", "--store", "-"}, "--store - cannot be standard output"},
        {{"udev-rule", "--vid", "1234", "--install", "--rules-dir", "-"},
         "--rules-dir - names no folder"},
    };
    // Taken before the refused commands, so that the comparison at the end can show that the
    // chip's record was left as it was.
    const std::string before = ReadFile(Bench() / kDualPortChipFolder / "memory.bin");
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--lang", "en"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliRun refused = Run(arguments);
        EXPECT_EQ(refused.exitCode, 2) << c.message;
        // Both streams are searched together, so the check holds for a message inside the JSON
        // object as well as for one on standard error.
        EXPECT_NE((refused.out + refused.err).find(c.message), std::string::npos)
            << refused.out << refused.err;
    }
    EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
    EXPECT_EQ(ReadFile(Bench() / kDualPortChipFolder / "memory.bin"), before);
}

// The label must be one the report has: in nlohmann's library, reading a missing key from a
// constant object is undefined rather than an error the test could catch. The value must also be a
// string, or get throws.
std::string FieldText(const nlohmann::json& report, const char* label) {
    return report["form"][label]["text"].get<std::string>();
}

TEST_F(CliTest, ListShowsEveryDeviceWithItsPortsChipTypeAndSupport) {
    const CliRun run = RunJson({"list"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json listed = run.Json();
    ASSERT_TRUE(listed["ok"].get<bool>());
    const nlohmann::json& devices = listed["devices"];
    // A lower bound, so devices can be added to the template without a change here; the lookups
    // below go by port, not by a fixed position.
    ASSERT_GE(devices.size(), 10u);

    // Looked up by ttyUSB6, the second port, and yet the entry lists ttyUSB5 first: both ports
    // belong to one device instead of making two.
    const nlohmann::json& dual = devices[DeviceOfPort(kDualPortChipPort)];
    EXPECT_EQ(dual["text"], "QX62 FwVer:6.2");
    EXPECT_EQ(dual["chipType"], "0x60");
    EXPECT_TRUE(dual["configSupported"].get<bool>());
    ASSERT_EQ(dual["ports"].size(), 2u);
    EXPECT_EQ(dual["ports"][0]["portName"], "ttyUSB5");
    EXPECT_EQ(dual["ports"][0]["friendlyName"], "USB Dual Serial (ttyUSB5)");
    EXPECT_EQ(dual["ports"][1]["portName"], "ttyUSB6");
    EXPECT_FALSE(devices[DeviceOfPort(kUnsupportedChipPort)]["configSupported"].get<bool>());
    // This rule lets a test use the index that the program prints as a position in the array, and
    // lets a script pass it back with --device.
    for (std::size_t i = 0; i < devices.size(); ++i)
        EXPECT_EQ(devices[i]["index"].get<std::size_t>(), i);

    const CliRun text = Run({"--lang", "en", "list"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The USB heading has to be the very first text, while the BLE heading may stand anywhere
    // behind it.
    EXPECT_EQ(text.out.rfind("ZOQ USB=>SerialPort\n", 0), 0u) << text.out;
    EXPECT_NE(text.out.find("QX62 FwVer:6.2  chip type 0x60, configuration supported"),
              std::string::npos);
    EXPECT_NE(text.out.find("USB Dual Serial (ttyUSB6)  port ttyUSB6"), std::string::npos);
    EXPECT_NE(text.out.find("ZOQ BLE=>SerialPort\n"), std::string::npos);
}

TEST_F(CliTest, ReadWithoutTargetReadsTheLastDevice) {
    // Which device comes last depends on the template, so it is taken from the list rather than
    // written down as a number. The same index then drives the second read.
    const nlohmann::json listed = RunJson({"list"}).Json();
    const nlohmann::json& last = listed["devices"].back();

    const CliRun run = RunJson({"read"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Json();
    EXPECT_TRUE(report["ok"].get<bool>());
    EXPECT_EQ(report["status"], "操作状态:读取配置成功");
    // The same form as reading that device by its index.
    const nlohmann::json byIndex =
        RunJson({"read", "--device", std::to_string(last["index"].get<int>())}).Json();
    // The form and the dump are compared rather than the whole report, since they are what shows
    // which chip was read.
    EXPECT_EQ(report["form"], byIndex["form"]);
    EXPECT_EQ(report["dump"], byIndex["dump"]);
}

TEST_F(CliTest, ReadByPortPrintsTheWholeForm) {
    const CliRun run = RunJson({"read", "--port", kDualPortChipPort});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Json();
    EXPECT_EQ(report["layout"], "full");
    EXPECT_EQ(FieldText(report, "Vendor ID 0x"), "5E2B");
    EXPECT_EQ(FieldText(report, "Product ID 0x"), "6B26");
    EXPECT_EQ(FieldText(report, "bcdDevice 0x"), "0443");
    EXPECT_EQ(FieldText(report, "Max Power(mA)"), "128");
    EXPECT_EQ(FieldText(report, "Power Mode"), "Bus-Powered");
    EXPECT_EQ(FieldText(report, "WakeupEnable"), "Enable");
    EXPECT_EQ(FieldText(report, "Product String"), "USB Dual Serial");
    EXPECT_TRUE(report["form"]["Product String"]["checked"].get<bool>());
    EXPECT_FALSE(report["form"]["CDC模式下启用(CTS/RTS)硬件流控"]["checked"].get<bool>());
    EXPECT_TRUE(report["form"]["写入配置"]["enabled"].get<bool>());
    const std::string dump = report["dump"].get<std::string>();
    // Rows hold 16 bytes and begin with their offset in hexadecimal. The 120 bytes of a full
    // record need eight rows, the last at 0x70, which is 112, with eight bytes in it. In the JSON
    // text the rows are separated by a carriage return and a line feed.
    EXPECT_EQ(dump.rfind("00:   53 23 ", 0), 0u) << dump;
    EXPECT_NE(dump.find("\r\n70:   "), std::string::npos);

    const CliRun text = Run({"read", "--port", kDualPortChipPort});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Vendor ID 0x: 5E2B\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("[x] Product String: USB Dual Serial\n"), std::string::npos);
    EXPECT_NE(text.out.find("布局：完整\n00:   53 23 "), std::string::npos);
    // The status has to be the last line, so a script or a reader finds it at the end whatever the
    // length of the form.
    EXPECT_TRUE(text.out.ends_with("\n操作状态:读取配置成功\n")) << text.out;
}

TEST_F(CliTest, ReadOfACompactChipDisablesTheFieldsItLacks) {
    const CliRun run = RunJson({"read", "--port", kCompactChipPort});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Json();
    EXPECT_EQ(report["layout"], "compact");
    EXPECT_EQ(FieldText(report, "Product ID 0x"), "4C0E");
    // A field the layout lacks still has an entry in the form, but a disabled one. The fields
    // object, checked in another test, leaves such a field out altogether.
    EXPECT_FALSE(report["form"]["bcdDevice 0x"]["enabled"].get<bool>());
    EXPECT_FALSE(report["form"]["Manufacturer String"]["enabled"].get<bool>());
    EXPECT_TRUE(report["form"]["Serial String"]["enabled"].get<bool>());
    const std::string dump = report["dump"].get<std::string>();
    // 64 bytes make four rows of 16, and four rows have three separators with none behind the
    // last.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 3) << dump;
}

// One row of the failure table. A non-empty fault has exactly two elements, since the test reads
// both without checking; it is switched on before the row's commands and off after them.
struct FailureCase {
    const char* name;
    // Bench changes before the command: {device folder, fault kind}; empty for none.
    std::vector<std::string> fault;
    // Given without --json: the test runs it once with that option put in front and once as it
    // stands.
    std::vector<std::string> command;
    // The full status line in the fixture's language, without the line break that the test adds
    // for standard error.
    const char* status;
};

TEST_F(CliTest, FailuresExitWithOneAndTheStatusOnStandardError) {
    // The four rows fail at different stages: the chip is not supported, the read fails, the write
    // fails, and the form itself cannot be taken over. An empty vendor ID gives 1 here, while a
    // malformed one such as 12G4 is a usage error with 2.
    const std::vector<FailureCase> cases = {
        {"chip without configuration support",
         {},
         {"read", "--port", kUnsupportedChipPort},
         "操作状态:QX70芯片不支持配置"},
        {"read fault",
         {kDualPortChipFolder, "read"},
         {"read", "--port", kDualPortChipPort},
         "操作状态:读取失败请重试"},
        {"write fault",
         {kDualPortChipFolder, "write"},
         {"write", "--port", kDualPortChipPort},
         "操作状态:写配置数据出错"},
        {"empty VID field",
         {},
         {"write", "--port", kDualPortChipPort, "--vid", ""},
         "操作状态:从界面获取数据出错"},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        // A fault is kept in the bench, not in a process, so one command can set it and the next
        // ones meet it.
        if (!failure.fault.empty()) {
            ASSERT_EQ(Run({"bench", "fault", failure.fault[0], failure.fault[1], "on"}).exitCode,
                      0);
        }
        std::vector<std::string> json = failure.command;
        json.insert(json.begin(), "--json");
        const CliRun run = Run(json);
        EXPECT_EQ(run.exitCode, 1);
        // The status goes to standard error in JSON form too, so a script that throws its standard
        // output away still sees the reason.
        EXPECT_EQ(run.err, std::string(failure.status) + "\n");
        const nlohmann::json report = run.Json();
        EXPECT_FALSE(report["ok"].get<bool>());
        EXPECT_EQ(report["status"], failure.status);

        const CliRun text = Run(failure.command);
        EXPECT_EQ(text.exitCode, 1);
        // In text form a failure leaves standard output empty, so nothing printed there can be
        // taken for a result.
        EXPECT_EQ(text.out, "");
        EXPECT_EQ(text.err, std::string(failure.status) + "\n");
        // Were the fault left on, the following rows would fail because of it and not for the
        // reason they name.
        if (!failure.fault.empty()) {
            ASSERT_EQ(Run({"bench", "fault", failure.fault[0], failure.fault[1], "off"}).exitCode,
                      0);
        }
    }
}

TEST_F(CliTest, TargetsThatNameNoDeviceAreFailures) {
    // 15 is the highest index the option accepts, so the command is well formed and merely names
    // no device of this bench: exit code 1. An index of 16 is refused by the parser with 2.
    const struct {
        std::vector<std::string> command;
        const char* message;
    } cases[] = {
        {{"read", "--device", "15"}, "lorvane-cli: 没有设备 15"},
        {{"read", "--port", "ttyACM7"}, "lorvane-cli: 没有设备拥有端口 ttyACM7\n"},
    };
    for (const auto& failure : cases) {
        const CliRun run = Run(failure.command);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.rfind(failure.message, 0), 0u) << run.err;
    }
}

TEST_F(CliTest, AChipTypeWithoutALayoutReadsNothingAndFails) {
    // The chip without configuration support, made to claim support: its type 0x30 has no
    // layout, so the read neither reads nor reports. The last device's read must not count.
    const fs::path description = Bench() / "10-qx70" / "device.ini";
    std::string text = ReadFile(description);
    const std::size_t at = text.find("ConfigSupported=0");
    // The replacement below needs a real position; an entry that is not found would make it throw
    // instead of failing with a clear message.
    ASSERT_NE(at, std::string::npos);
    // 17 is the length of the text being replaced, and the new text is as long, so only the final
    // digit changes.
    text.replace(at, 17, "ConfigSupported=1");
    WriteBytes(description, text);

    const CliRun run = RunJson({"read", "--port", kUnsupportedChipPort});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "lorvane-cli: 什么也没做：该芯片类型没有配置格式\n");
    // Nothing was done to the chip, so there is no status to tell. The empty text keeps the key
    // present and sets this case apart from a read that failed and says so.
    EXPECT_EQ(run.Json()["status"], "");
    EXPECT_EQ(Run({"write", "--port", kUnsupportedChipPort, "--vid", "1234"}).exitCode, 1);
}

TEST_F(CliTest, AnEmptyBenchIsAFailureForEveryDeviceCommand) {
    // The names are gathered before anything is unplugged, because taking entries out of a folder
    // while iterating over it leaves open what the iterator still returns.
    std::vector<std::string> devices;
    for (const fs::directory_entry& entry : fs::directory_iterator(Bench())) {
        // ZOQDRV holds the driver packages and lies beside the device folders, so it is no name
        // that unplug would take.
        if (entry.path().filename() != "ZOQDRV")
            devices.push_back(entry.path().filename().string());
    }
    for (const std::string& device : devices) {
        ASSERT_EQ(Run({"bench", "unplug", device}).exitCode, 0);
    }
    const CliRun list = RunJson({"list"});
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_EQ(list.err, "lorvane-cli: 没有找到设备\n");
    EXPECT_TRUE(list.Json()["devices"].empty());
    // With no device at all, even write needs no target to get this answer, and it exits with 1.
    // On a bench with devices, a write of a product ID without a target is a usage error with 2.
    for (const char* command : {"read", "defaults", "write", "generate-driver"}) {
        SCOPED_TRACE(command);
        const CliRun run = RunJson({command});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "lorvane-cli: 没有找到设备\n");
        // No device was reached: neither a form nor a status line stands for one.
        EXPECT_EQ(run.Json()["status"], "");
        EXPECT_EQ(run.Json()["outcome"], "noDevice");
        EXPECT_FALSE(run.Json().contains("form"));
    }
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    // Some rows have a near neighbour that gets past the parser: index 16 against 15, and power
    // 1000 against 999, which fails later with exit code 1. The serial has 11 characters and the
    // manufacturer 19. The euro sign lies outside Latin-1, unlike the ü that another test writes
    // successfully.
    const std::vector<std::vector<std::string>> cases = {
        {"frobnicate"},
        {"read", "--device", "-1"},
        {"read", "--device", "16"},
        {"read", "--device", "1", "--port", "ttyUSB1"},
        {"write", "--vid", "12345"},
        {"write", "--vid", "12G4"},
        {"write", "--pid", "0x12"},
        {"write", "--bcd", "1 0"},
        {"write", "--power", "1000"},
        {"write", "--power", "2x0"},
        {"write", "--serial", "ABCDEFGHIJK"},
        {"write", "--manufacturer", "0123456789012345678"},
        {"write", "--product", "Preis 5 €"},
        {"write", "--product", "x", "--no-product"},
        {"write", "--power-mode", "battery"},
        {"write", "--from", "/nonexistent/file.cfg"},
        {"save"},
        {"bench", "fault", kDualPortChipFolder, "smoke", "on"},
        // A field that the compact layout disables cannot be typed into.
        {"write", "--port", kCompactChipPort, "--bcd", "0100"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments.front() + " " + arguments.back());
        const CliRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_FALSE(run.err.empty());
    }
    // The parser's message keeps its lines; the argument in it stays escaped.
    EXPECT_EQ(Run({"--lang", "en", "read", "--device", "16"}).err,
              "lorvane-cli: --device: 16 is not a number from 0 to 15\n"
              "Run with --help for more information.\n");
    // The argument holds a real escape character. Printed raw, it would let an argument control
    // the terminal that shows the message.
    EXPECT_EQ(Run({"read", "--device", "1\x1b[2J"}).err.find('\x1b'), std::string::npos);
    const fs::path program = LORVANE_CLI_PROGRAM;
    // Called past the fixture, since Run would add a bench option of its own. Here the program
    // gets --simulate and --bench together, which it refuses.
    EXPECT_EQ(RunProgram(program, {"--simulate", "--bench", Bench().string(), "list"}, Scratch())
                  .exitCode,
              2);
    // Without --bench there is no bench to change, so this too has to bypass the fixture, which
    // would supply one.
    EXPECT_EQ(RunProgram(program, {"bench", "unplug", kDualPortChipFolder}, Scratch()).exitCode, 2);
    // The compact chip's memory is unchanged by the refused write.
    EXPECT_EQ(ReadFile(Bench() / "02-qx72" / "memory.bin"),
              ReadFile(fs::path(LORVANE_BENCH_TEMPLATE) / "02-qx72" / "memory.bin"));
}

// What a script relies on: the device and port acted on, one JSON object for every outcome, stable
// keys, and no other chip's form when the target fails.
TEST_F(CliTest, ScriptsGetOneJsonObjectForEveryOutcomeAndTheDeviceActedOn) {
    // withForm tells whether the report describes a chip, which depends on a device having been
    // reached and not on success: the write refused for its power has a form, the read of a device
    // that is not there has none.
    struct ScriptCase {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        const char* outcome;
        bool withForm;
    };
    const std::vector<ScriptCase> cases = {
        {"read by a device path", {"read", "--port", "/dev/ttyUSB6"}, 0, "readSucceeded", true},
        {"a usage error", {"read", "--frobnicate"}, 2, "usageError", false},
        {"an unknown command", {"lsit"}, 2, "usageError", false},
        // Used to print the last device's form and its "读取配置成功".
        {"no such device", {"read", "--device", "15"}, 1, "noSuchTarget", false},
        {"no such port",
         {"write", "--port", "ttyUSB99", "--pid", "0001"},
         1,
         "noSuchTarget",
         false},
        // A script must say which chip it writes.
        {"write without a target", {"write", "--pid", "0001"}, 2, "usageError", false},
        {"a failed write",
         {"write", "--port", kDualPortChipPort, "--power", "999"},
         1,
         "powerOutOfRange",
         true},
    };
    // The rows share one bench, and the only one that succeeds is a read. That is why the chip's
    // memory can be compared with the template behind the loop.
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunJson(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const nlohmann::json report = run.Json();
        // Asserted before any key is looked up: output that is no JSON parses to a discarded
        // value, on which the checks below would have no meaning.
        ASSERT_TRUE(report.is_object()) << run.out;
        EXPECT_EQ(report["ok"].get<bool>(), c.exitCode == 0);
        EXPECT_EQ(report["outcome"], c.outcome);
        // The two views come together or not at all, so a script may test for either of them.
        EXPECT_EQ(report.contains("form"), c.withForm);
        EXPECT_EQ(report.contains("fields"), c.withForm);
        if (c.exitCode != 0 && !c.withForm) {
            EXPECT_TRUE(report.contains("error"));
            // A missing status is replaced by x, so the check passes both without the key and with
            // another text. It fails only when the success message of a read appears.
            EXPECT_NE(report.value("status", std::string("x")), "操作状态:读取配置成功");
        }
    }
    EXPECT_EQ(ReadFile(Bench() / kDualPortChipFolder / "memory.bin"),
              ReadFile(fs::path(LORVANE_BENCH_TEMPLATE) / kDualPortChipFolder / "memory.bin"));

    const CliRun unknown = Run({"--lang", "en", "lsit"});
    // The message quotes the mistyped command and lists the known ones, so the checks look for
    // parts of it rather than for the whole text.
    EXPECT_NE(unknown.err.find("unknown command 'lsit'"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("list, read, defaults, write, save"), std::string::npos);

    const CliRun text = Run({"read", "--port", "ttyUSB6"});
    EXPECT_NE(text.out.find("\n设备 5：QX62 FwVer:6.2，端口 ttyUSB5\n操作状态:读取配置成功\n"),
              std::string::npos)
        << text.out;
    const nlohmann::json full = RunJson({"read", "--port", "ttyUSB6"}).Json();
    EXPECT_EQ(full["device"]["index"], 5);
    // The device was selected by ttyUSB6, but the report names its first port, ttyUSB5. A script
    // that compares the two must not expect to get its own argument back.
    EXPECT_EQ(full["device"]["port"], "ttyUSB5");
    EXPECT_EQ(full["fields"]["vid"]["value"], "5E2B");
    // In this object the value is the number 128 and the choices are short words such as bus and
    // on, where the form has the text 128 and the label Bus-Powered.
    EXPECT_EQ(full["fields"]["powerMa"]["value"], 128);
    EXPECT_EQ(full["fields"]["powerMode"]["value"], "bus");
    EXPECT_EQ(full["fields"]["wakeup"]["value"], "on");
    EXPECT_EQ(full["fields"]["flowControl"]["value"], "off");
    EXPECT_EQ(full["fields"]["product"]["value"], "USB Dual Serial");
    EXPECT_TRUE(full["fields"]["serial"]["present"].get<bool>());
    // A compact chip has no bcdDevice, power mode, wake-up, flow control or manufacturer: they are
    // absent, not the window's stale texts.
    const nlohmann::json compact = RunJson({"read", "--port", kCompactChipPort}).Json();
    EXPECT_EQ(compact["layout"], "compact");
    for (const char* absent : {"bcd", "powerMode", "wakeup", "flowControl", "manufacturer"})
        EXPECT_FALSE(compact["fields"].contains(absent)) << absent;
    for (const char* present : {"vid", "pid", "powerMa", "product", "serial"})
        EXPECT_TRUE(compact["fields"].contains(present)) << present;

    // A chip that keeps other bytes than written: the write reads it back and fails.
    ASSERT_EQ(Run({"bench", "fault", kDualPortChipFolder, "corrupt", "on"}).exitCode, 0);
    // This has to stay the last part of the test, because the fault remains on and would spoil any
    // later write to the same chip.
    const CliRun corrupt = RunJson({"write", "--port", kDualPortChipPort, "--pid", "0001"});
    EXPECT_EQ(corrupt.exitCode, 1);
    EXPECT_EQ(corrupt.Json()["outcome"], "verifyMismatch");
    EXPECT_EQ(corrupt.Json()["status"], "操作状态:写入校验失败,芯片中的配置与写入的不一致");
}

// Whether `text` holds a CJK character (U+3000 to U+9FFF, or a full-width form): its UTF-8 lead
// byte is 0xE3 to 0xE9, or 0xEF followed by 0xBC or 0xBD.
bool HasChinese(std::string_view text) {
    // Goes byte by byte without decoding. That works because the bytes inside a UTF-8 character
    // lie between 0x80 and 0xBF, below 0xE3, and so cannot pass for one of the lead bytes sought.
    // The ü in a name is C3 BC and does not count; a full-width colon is EF BC 9A and does.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // At the last byte there is no next one; 0 takes its place and matches neither value, so
        // nothing is read past the end.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((byte >= 0xE3 && byte <= 0xE9) || (byte == 0xEF && (next == 0xBC || next == 0xBD)))
            return true;
    }
    return false;
}

// Whether `token` is a word of English prose: lower-case letters, perhaps an apostrophe, perhaps
// an opening bracket before it and a comma, colon or semicolon behind it.
bool IsProseWord(std::string_view token) {
    // At most one mark is taken off each end, so "(did" and "more:" count as words. A full stop is
    // not taken off: "information." is no such word, and a sentence needs three others in a row to
    // be recognised.
    if (token.starts_with('('))
        token.remove_prefix(1);
    if (!token.empty() && (token.back() == ',' || token.back() == ':' || token.back() == ';'))
        token.remove_suffix(1);
    // A token that was only a bracket or a comma is empty by now and must not count. The letters
    // are compared as plain ASCII, so the answer does not depend on the test's own locale.
    return !token.empty() &&
           std::ranges::all_of(token, [](char c) { return (c >= 'a' && c <= 'z') || c == '\''; });
}

// The first line of `text` that reads as English prose: three such words in a row (option names,
// values, paths and examples have dashes, digits or capitals); empty when none.
std::string EnglishLine(std::string_view text) {
    while (!text.empty()) {
        // Without a further line break, find gives the largest possible number; the smaller of
        // that and the size makes the rest of the text the last line.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // Steps over the line break as well, but not past the end: removing more than the view
        // holds would be undefined. Each pass removes at least one character, so the loop ends.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Starts again at 0 for each line, so words at the end of one line and at the start of the
        // next do not add up.
        int words = 0;
        for (std::string_view rest = line; !rest.empty();) {
            const std::size_t space = std::min(rest.find(' '), rest.size());
            const std::string_view token = rest.substr(0, space);
            rest.remove_prefix(std::min(space + 1, rest.size()));
            // Indentation and double spaces give empty tokens. They are passed over without ending
            // a run of words.
            if (token.empty())
                continue;
            // Anything that is not a word sets the count back. "device 15 has no" counts 1, 0, 1,
            // 2 and is not reported, while "cannot be read" reaches 3 and returns its whole line.
            words = IsProseWord(token) ? words + 1 : 0;
            if (words == 3)
                return std::string(line);
        }
    }
    return {};
}

// Under zh_CN (and C) every text of lorvane-cli is Chinese, under en_US English: its own messages,
// its help and usage errors, the bench's messages and the confirmations.
TEST_F(CliTest, EveryTextIsInTheLocalesLanguage) {
    // The rows run once for each locale on the same bench, so each must give the same exit code
    // when repeated. The plug is refused every time because the device stays plugged in, switching
    // a fault off can be done again, and the write puts the same IDs in place.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {"a usage error", {"read", "--device", "16"}, 2},
        {"an unknown option", {"read", "--devce", "3"}, 2},
        {"a missing command", {"bench"}, 2},
        {"a command's help", {"write", "--help"}, 0},
        {"a production command's help", {"job", "create", "--help"}, 0},
        {"the program's help", {"--help"}, 0},
        {"a refused bench change", {"bench", "plug", kDualPortChipFolder}, 1},
        {"a bench change", {"bench", "fault", kDualPortChipFolder, "read", "off"}, 0},
        {"a write and the udev warning",
         {"write", "--port", kDualPortChipPort, "--vid", "1234", "--pid", "0001"},
         0},
        {"a missing device", {"read", "--device", "15"}, 1},
        {"a platform that cannot be set up", {"--trace", "/nonexistent/t.jsonl", "list"}, 1},
    };
    for (const char* locale : {"zh_CN.UTF-8", "C", "en_US.UTF-8"}) {
        // The child process inherits this value, which replaces the one from SetUp. LC_ALL takes
        // precedence over the other locale variables, so the tester's own settings do not matter.
        setenv("LC_ALL", locale, 1);
        const bool chinese = std::string_view(locale) != "en_US.UTF-8";
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << locale << ": " << c.what);
            const CliRun run = Run(c.arguments);
            EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
            const std::string output = run.out + run.err;
            // Each branch checks both directions. Chinese output must have no English sentence
            // left in it, and English output needs a real sentence besides having no Chinese
            // character, so that empty or purely technical output does not pass.
            if (chinese) {
                EXPECT_TRUE(HasChinese(output)) << output;
                EXPECT_EQ(EnglishLine(output), "") << output;
            } else {
                EXPECT_FALSE(HasChinese(output)) << output;
                EXPECT_NE(EnglishLine(output), "") << output;
            }
        }
    }
    // The environment belongs to the whole test process, so the fixture's usual value is put back
    // behind the loop.
    setenv("LC_ALL", "C.UTF-8", 1);
}

TEST_F(CliTest, TheTextsFollowTheLocaleUnlessLangChoosesOne) {
    const std::string chinese = "操作状态:读取配置成功";
    const std::string english = "Status: Configuration read";
    // status is a reference to one of the two strings above, so these must stay declared before
    // the table and live as long as it does.
    struct Case {
        const char* locale;
        std::vector<std::string> options;
        const std::string& status;
        const char* readButton;
    };
    // German shows that a language without texts of its own falls back to English, while C and
    // POSIX count as Chinese. In the last two rows the option and the locale disagree, and the
    // option wins.
    const Case cases[] = {
        {"en_US.UTF-8", {}, english, "Read"},
        {"de_DE.UTF-8", {}, english, "Read"},
        {"zh_CN.UTF-8", {}, chinese, "读取配置"},
        {"zh_TW.UTF-8", {}, chinese, "读取配置"},
        {"C", {}, chinese, "读取配置"},
        {"POSIX", {}, chinese, "读取配置"},
        {"zh_CN.UTF-8", {"--lang", "en"}, english, "Read"},
        {"en_US.UTF-8", {"--lang", "zh"}, chinese, "读取配置"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.options.size());
        setenv("LC_ALL", c.locale, 1);
        std::vector<std::string> arguments = c.options;
        // The command comes after the row's options, because --lang belongs to the program and has
        // to stand ahead of the command word.
        arguments.push_back("read");
        const CliRun text = Run(arguments);
        EXPECT_EQ(text.exitCode, 0) << text.err;
        EXPECT_NE(text.out.find("\n" + c.status + "\n"), std::string::npos) << text.out;
        // The line breaks on both sides ask for a line with nothing else on it. Otherwise the
        // short word Read could be found inside another text.
        EXPECT_NE(text.out.find(std::string("\n") + c.readButton + "\n"), std::string::npos);

        arguments.insert(arguments.begin(), "--json");
        const nlohmann::json report = Run(arguments).Json();
        // Only the status follows the language here; the checks after it look for the same form
        // keys in all rows.
        EXPECT_EQ(report["status"], c.status);
        // The controls keep their names in every language: scripts read them by it.
        EXPECT_TRUE(report["form"].contains("读取配置"));
        EXPECT_TRUE(report["form"].contains("Serial String"));
    }
    // A --lang that names no language is refused in the locale's.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    const CliRun wrong = Run({"--lang", "fr", "read"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("--lang takes zh or en"), std::string::npos) << wrong.err;
    setenv("LC_ALL", "C.UTF-8", 1);
}

TEST_F(CliTest, HelpAndVersionExitWithZero) {
    // Started without a bench, since help must not need one. The heading about the exit status is
    // expected in Chinese because of the locale that SetUp chose.
    const CliRun run = RunProgram(LORVANE_CLI_PROGRAM, {"--help"}, Scratch());
    EXPECT_EQ(run.exitCode, 0);
    for (const char* part : {"--simulate", "--bench", "--json", "generate-driver", "退出状态"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
    const CliRun write = RunProgram(LORVANE_CLI_PROGRAM, {"write", "--help"}, Scratch());
    EXPECT_EQ(write.exitCode, 0);
    for (const char* part : {"--auto-sn", "--no-manufacturer", "--flow-control", "--from"})
        EXPECT_NE(write.out.find(part), std::string::npos) << part;
    // A command's options and subcommands are declared for the command word only: the word
    // after a program option's value, not the value itself.
    const CliRun bench =
        RunProgram(LORVANE_CLI_PROGRAM, {"--bench", "job", "bench", "--help"}, Scratch());
    EXPECT_EQ(bench.exitCode, 0);
    for (const char* part : {"plug", "unplug", "fault"})
        EXPECT_NE(bench.out.find(part), std::string::npos) << part << "\n" << bench.out;
    const CliRun job = RunProgram(LORVANE_CLI_PROGRAM, {"job", "create", "--help"}, Scratch());
    EXPECT_EQ(job.exitCode, 0);
    for (const char* part : {"--serial-prefix", "--store"})
        EXPECT_NE(job.out.find(part), std::string::npos) << part << "\n" << job.out;
    const CliRun version = RunProgram(LORVANE_CLI_PROGRAM, {"--version"}, Scratch());
    EXPECT_EQ(version.exitCode, 0);
    // Both macros must be string literals, for they are joined with their neighbours at compile
    // time. The output is compared whole: two lines and nothing else.
    EXPECT_EQ(version.out, "lorvane-cli " LORVANE_VERSION "\n" LORVANE_LICENCE_LINE "\n");
}

TEST_F(CliTest, WriteThenReadInANewProcessShowsTheNewValues) {
    // Sets every field that a full layout has, each to a value the chip did not hold, so that a
    // field the write forgot shows up in the read below. The lower-case abcd comes back as ABCD.
    const CliRun write = RunJson({"write",          "--port",       kDualPortChipPort,
                                  "--vid",          "1234",         "--pid",
                                  "abcd",           "--bcd",        "0201",
                                  "--power",        "300",          "--power-mode",
                                  "self",           "--wakeup",     "off",
                                  "--flow-control", "on",           "--manufacturer",
                                  "Müller GmbH",    "--no-product", "--serial",
                                  "ABCD0041",       "--auto-sn"});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const nlohmann::json written = write.Json();
    EXPECT_EQ(written["status"], "操作状态:写入配置成功");
    // The answer is the number for the next chip: the given ABCD0041 raised by one, with its
    // leading zeros kept.
    EXPECT_EQ(written["serial"], "ABCD0042");
    EXPECT_EQ(FieldText(written, "Serial String"), "ABCD0042");

    // A new process has nothing left of the write but the bench's files, so these values really
    // come from the chip's record.
    const nlohmann::json read = RunJson({"read", "--port", kDualPortChipPort}).Json();
    EXPECT_EQ(FieldText(read, "Vendor ID 0x"), "1234");
    EXPECT_EQ(FieldText(read, "Product ID 0x"), "ABCD");
    EXPECT_EQ(FieldText(read, "bcdDevice 0x"), "0201");
    EXPECT_EQ(FieldText(read, "Max Power(mA)"), "300");
    EXPECT_EQ(FieldText(read, "Power Mode"), "Self-Powered");
    EXPECT_EQ(FieldText(read, "WakeupEnable"), "Disable");
    EXPECT_TRUE(read["form"]["CDC模式下启用(CTS/RTS)硬件流控"]["checked"].get<bool>());
    EXPECT_EQ(FieldText(read, "Manufacturer String"), "Müller GmbH");
    EXPECT_FALSE(read["form"]["Product String"]["checked"].get<bool>());
    // The chip holds the serial that was written; the advanced one is the next chip's.
    EXPECT_EQ(FieldText(read, "Serial String"), "ABCD0041");

    // This is how a script goes through a series: it passes the returned serial to the next write.
    // ABCD0042 is now written and ABCD0043 returned.
    const CliRun next = Run({"write", "--port", kDualPortChipPort, "--serial",
                             written["serial"].get<std::string>(), "--auto-sn"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    // The whole text fixes the order for scripts: first the advanced serial, then the device, then
    // the status.
    EXPECT_EQ(next.out,
              "递增后的序列号：ABCD0043\n设备 5：QX62 FwVer:6.2，端口 "
              "ttyUSB5\n操作状态:写入配置成功\n");
    EXPECT_EQ(FieldText(RunJson({"read", "--port", kDualPortChipPort}).Json(), "Serial String"),
              "ABCD0042");
}

TEST_F(CliTest, WriteOfTheOctalChipGoesThroughItsOwnFunctions) {
    ASSERT_EQ(Run({"write", "--port", kOctalChipPort, "--pid", "7777"}).exitCode, 0);
    const nlohmann::json read = RunJson({"read", "--port", kOctalChipPort}).Json();
    EXPECT_EQ(FieldText(read, "Product ID 0x"), "7777");
    // Only the product ID was given, and the product text is still the chip's own. Fields that are
    // not named keep what the chip holds.
    EXPECT_EQ(FieldText(read, "Product String"), "USB2.0 Oct Serial");
}

TEST_F(CliTest, DefaultsFillTheFormAndLeaveTheChipAlone) {
    const std::string memory = ReadFile(Bench() / kDualPortChipFolder / "memory.bin");
    const CliRun run = RunJson({"defaults", "--port", kDualPortChipPort});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Json();
    EXPECT_EQ(report["status"], "操作状态:加载默认配置值");
    // The chip itself holds 6C41300476. The different serial shows that the form was filled with
    // defaults and not with what was read.
    EXPECT_EQ(FieldText(report, "Serial String"), "6C41300468");
    EXPECT_EQ(FieldText(report, "Manufacturer String"), "ZOQDRV");
    // Filling the form must not write, so the record is compared byte for byte with the copy taken
    // before the command.
    EXPECT_EQ(memory, ReadFile(Bench() / kDualPortChipFolder / "memory.bin"));

    const nlohmann::json compact = RunJson({"defaults", "--port", kCompactChipPort}).Json();
    EXPECT_EQ(compact["layout"], "compact");
    // The defaults depend on the layout or the chip: the compact one gets a different power and an
    // eight-character serial.
    EXPECT_EQ(FieldText(compact, "Max Power(mA)"), "98");
    EXPECT_EQ(FieldText(compact, "Serial String"), "4A6C2041");

    const CliRun unsupported = Run({"defaults", "--port", kUnsupportedChipPort});
    EXPECT_EQ(unsupported.exitCode, 1);
    EXPECT_EQ(unsupported.err, "操作状态:QX70芯片不支持配置\n");
}

TEST_F(CliTest, SaveWritesTheFormAndReplacesAFileOnlyWithForce) {
    // Named without an extension on purpose: the program has to add .cfg and then tell the full
    // name it really used.
    const fs::path file = Scratch() / "dual";
    const CliRun save = Run({"save", file.string(), "--port", kDualPortChipPort});
    ASSERT_EQ(save.exitCode, 0) << save.err;
    const fs::path saved = Scratch() / "dual.cfg";
    EXPECT_EQ(save.out, "已保存：" + saved.string() +
                            "\n设备 5：QX62 FwVer:6.2，端口 ttyUSB5\n操作状态:保存配置成功!\n");
    const std::string content = ReadFile(saved);
    EXPECT_NE(content.find("[MODULE]"), std::string::npos);
    EXPECT_NE(content.find("Pid=6B26"), std::string::npos) << content;

    // Saved from another chip on purpose. A replaced file would then hold Pid=4C0E instead of
    // 6B26, while a second save of the same chip could go unnoticed.
    const CliRun again = Run({"save", saved.string(), "--port", kCompactChipPort});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("已存在；加 --force 会替换它"), std::string::npos) << again.err;
    // The old content must survive the refusal whole, so the file may not be opened for writing
    // before the check.
    EXPECT_EQ(ReadFile(saved), content);

    const CliRun forced = Run({"save", saved.string(), "--port", kCompactChipPort, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(ReadFile(saved).find("Pid=4C0E"), std::string::npos);
}

TEST_F(CliTest, WriteFromAFileOfAnotherChipIsRefusedWithoutAnyFamily) {
    const fs::path file = Scratch() / "octal.cfg";
    ASSERT_EQ(Run({"save", file.string(), "--port", kOctalChipPort}).exitCode, 0);
    const std::string before = ReadFile(Bench() / kDualPortChipFolder / "memory.bin");
    const CliRun refused = Run({"write", "--port", kDualPortChipPort, "--from", file.string()});
    EXPECT_EQ(refused.exitCode, 1);
    // The message has to name the option that allows the write, so that the user can go on without
    // searching the help.
    EXPECT_NE(refused.err.find("--any-family"), std::string::npos) << refused.err;
    // The refusal has to come before the first write; a check halfway would leave the chip with
    // parts of both configurations.
    EXPECT_EQ(ReadFile(Bench() / kDualPortChipFolder / "memory.bin"), before);
}

TEST_F(CliTest, WriteFromAFileLoadsItBeforeTheFieldOptions) {
    const fs::path file = Scratch() / "octal.cfg";
    ASSERT_EQ(Run({"save", file.string(), "--port", kOctalChipPort}).exitCode, 0);
    const CliRun write = Run({"write", "--port", kDualPortChipPort, "--from", file.string(),
                              "--any-family", "--serial", "F1"});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const nlohmann::json read = RunJson({"read", "--port", kDualPortChipPort}).Json();
    // The product ID and the product text come from the octal chip's file, the serial from the
    // option. Loaded in the other order, the file would have replaced F1 with its own serial.
    EXPECT_EQ(FieldText(read, "Product ID 0x"), "6B29");
    EXPECT_EQ(FieldText(read, "Product String"), "USB2.0 Oct Serial");
    EXPECT_EQ(FieldText(read, "Serial String"), "F1");
}

TEST_F(CliTest, BenchPlugAndUnplugChangeTheDeviceList) {
    // Counted from the list instead of written as a number, so the test does not depend on how
    // many devices the template has.
    const std::size_t devices = RunJson({"list"}).Json()["devices"].size();
    const CliRun unplug = Run({"bench", "unplug", kDualPortChipFolder});
    ASSERT_EQ(unplug.exitCode, 0) << unplug.err;
    EXPECT_EQ(RunJson({"list"}).Json()["devices"].size(), devices - 1);
    EXPECT_EQ(DeviceOfPort(kDualPortChipPort), -1);
    // Repeating the change is refused rather than ignored, and the same holds for plug at the end
    // of the test.
    EXPECT_EQ(Run({"bench", "unplug", kDualPortChipFolder}).exitCode, 1);

    const CliRun plug = RunJson({"bench", "plug", kDualPortChipFolder});
    ASSERT_EQ(plug.exitCode, 0) << plug.err;
    EXPECT_TRUE(plug.Json()["ok"].get<bool>());
    EXPECT_EQ(RunJson({"list"}).Json()["devices"].size(), devices);
    EXPECT_EQ(Run({"bench", "plug", kDualPortChipFolder}).exitCode, 1);
}

// A copy of the program in a folder of the test's own, so that the driver folders it makes beside
// itself stay inside the test. With `withLibrary` the bench's port library is found through
// lib/lorvane/bench beside it.
fs::path InstallProgramCopy(const fs::path& root, bool withLibrary) {
    // The folders have to exist first, since copy_file creates none. The caller gives each copy a
    // root of its own, because copying onto an existing program would fail.
    fs::create_directories(root / "bin");
    const fs::path program = root / "bin" / fs::path(LORVANE_CLI_PROGRAM).filename();
    fs::copy_file(LORVANE_CLI_PROGRAM, program);
    if (withLibrary) {
        fs::create_directories(root / "lib" / "lorvane");
        // The link's parent folder must exist, the link itself must not. The program looks in
        // ../lib/lorvane/bench from its own folder, so bin and lib have to stay side by side under
        // the root.
        fs::create_directory_symlink(LORVANE_PORT_LIBRARY_FOLDER,
                                     root / "lib" / "lorvane" / "bench");
    }
    return program;
}

TEST_F(CliTest, AMissingPortLibraryIsAFailure) {
    // Nothing is placed beside this copy, so the bench itself is in order and the library is the
    // only thing missing.
    const fs::path program = InstallProgramCopy(Scratch() / "alone", false);
    const CliRun run = Run({"read"}, program);
    EXPECT_EQ(run.exitCode, 1);
    // The program prints the path with bin/.. already folded away, so the expected text is folded
    // in the same manner: the root, then lib/lorvane/bench/libzqport.so.
    const std::string expected =
        "lorvane-cli: 无法加载端口库 " +
        (program.parent_path() / "../lib/lorvane/bench/libzqport.so").lexically_normal().string();
    // Compared only as a beginning, because what may follow the path is not fixed by this test.
    EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
}

// --library-folder: the maker's library is looked for in that folder and nowhere else; a relative
// folder is refused before anything is loaded.
TEST_F(CliTest, TheMakersLibraryComesFromTheFolderNamed) {
    const CliRun relative = RunProgram(
        LORVANE_CLI_PROGRAM, {"--lang", "en", "--library-folder", "lib", "list"}, Scratch());
    // A relative folder is wrong whatever it contains, hence the usage error 2. An absolute one
    // without the library, as in the next run, is a failure of the system and gives 1.
    EXPECT_EQ(relative.exitCode, 2);
    EXPECT_NE(relative.err.find("--library-folder needs an absolute path"), std::string::npos)
        << relative.err;

    // The scratch folder is absolute and exists but holds no library. The message must name the
    // file in exactly that folder, which shows that the option decides where the program looks.
    const CliRun elsewhere =
        RunProgram(LORVANE_CLI_PROGRAM,
                   {"--lang", "en", "--library-folder", Scratch().string(), "list"}, Scratch());
    EXPECT_EQ(elsewhere.exitCode, 1);
    EXPECT_EQ(elsewhere.err.rfind("lorvane-cli: cannot load the port library " +
                                      (Scratch() / "libzqport.so").string(),
                                  0),
              0u)
        << elsewhere.err;

    const CliRun found = RunProgram(
        LORVANE_CLI_PROGRAM,
        {"--lang", "en", "--library-folder", LORVANE_PORT_LIBRARY_FOLDER, "list"}, Scratch());
    // Only the loading is judged. The exit code is left alone, because this run has no bench and
    // so nothing fixes which devices the list finds.
    EXPECT_EQ(found.err.find("cannot load"), std::string::npos) << found.err;
}

// On the real system without the maker's library, the message says where the library goes and
// names --simulate, in the language asked for.
TEST_F(CliTest, AMissingMakersLibraryPointsToItsPlaceAndTheBench) {
    // With a library in one of these places the program would load it, and the message under test
    // would not appear.
    if (fs::exists("/usr/local/lib/libzqport.so") || fs::exists("/usr/lib/libzqport.so"))
        GTEST_SKIP() << "a port library is installed on this system";
    const struct {
        const char* language;
        const char* failure;
        const char* where;
    } cases[] = {
        {"en", "cannot load the port library libzqport.so",
         "install it in the system's library path"},
        {"zh", "无法加载端口库 libzqport.so", "系统的库路径"},
    };
    for (const auto& c : cases) {
        // Started without a bench option, since that would choose the simulated library and so
        // another message.
        const CliRun run =
            RunProgram(LORVANE_CLI_PROGRAM, {"--lang", c.language, "list"}, Scratch());
        EXPECT_EQ(run.exitCode, 1) << c.language;
        EXPECT_EQ(run.err.rfind(std::string("lorvane-cli: ") + c.failure, 0), 0u) << run.err;
        // The option, the folder and the tool are the same in both languages, so only the sentence
        // about the place comes from the row.
        for (const char* part : {c.where, "/usr/local/lib", "ldconfig", "--simulate"})
            EXPECT_NE(run.err.find(part), std::string::npos) << c.language << ": " << part;
        // Three lines: the failure, where the library goes, the bench.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 3) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // On a bench the library is the simulator: no word of the maker's library.
    const fs::path program = InstallProgramCopy(Scratch() / "alone", false);
    // The user of a bench is simulating already, so advice to try --simulate would mislead.
    EXPECT_EQ(Run({"read"}, program).err.find("--simulate"), std::string::npos);
}

TEST_F(CliTest, GenerateDriverPrintsTheNewFolderAndInstallsOnlyWhenAsked) {
    // Uses a copy of the program because the driver folder is made beside the executable; with the
    // built program it would land in the build folder.
    const fs::path program = InstallProgramCopy(Scratch() / "app", true);
    const CliRun run = Run({"--json", "generate-driver", "--port", kDualPortChipPort, "--vid",
                            "1234", "--pid", "abcd"},
                           program);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Json();
    EXPECT_TRUE(report["ok"].get<bool>());
    EXPECT_FALSE(report["installerRun"].get<bool>());
    // The key is left out when no installer ran, so that its absence cannot be mistaken for an
    // exit code of 0.
    EXPECT_FALSE(report.contains("installerExitCode"));
    const fs::path folder = report["folder"].get<std::string>();
    EXPECT_EQ(folder.parent_path(), program.parent_path());
    const std::string inf = ReadFile(folder / "QX75SER.INF");
    // The INF takes the product ID as it was typed, abcd, whereas the form shows such an ID in
    // capitals.
    EXPECT_NE(inf.find("VID_1234&PID_abcd"), std::string::npos) << inf;

    const CliRun install = Run({"generate-driver", "--port", kOctalChipPort, "--install"}, program);
    ASSERT_EQ(install.exitCode, 0) << install.err;
    // In text form the folder is the first line. It is cut out here because its name is the
    // program's choice, and then used to build the full expected text.
    const fs::path octalFolder = install.out.substr(0, install.out.find('\n'));
    EXPECT_EQ(install.out, octalFolder.string() +
                               "\n设备 8：QX78 FwVer:3.0，端口 ttyUSB13\n"
                               "操作状态:驱动安装程序已成功结束(退出代码0)\n");
    // The installer stand-in writes installer.log into its folder; it was waited for.
    EXPECT_NE(ReadFile(octalFolder / "installer.log").find("QXQUIET.EXE with 1 argument(s): [/s]"),
              std::string::npos);
    // The first package was generated without --install and must have stayed untouched, including
    // by the install of the second one.
    EXPECT_FALSE(fs::exists(folder / "installer.log"));

    const CliRun unsupported = Run({"generate-driver", "--port", kUnsupportedChipPort}, program);
    EXPECT_EQ(unsupported.exitCode, 1);
    EXPECT_EQ(unsupported.err, "操作状态:QX70芯片不支持配置\n");
}

// An installer that ends with another exit code than 0 fails the command: the folder is still
// printed, the exit code is on the status line and in the report.
TEST_F(CliTest, GenerateDriverReportsAFailedInstall) {
    const fs::path program = InstallProgramCopy(Scratch() / "app", true);
    // This is the bench's own copy of the driver files, from which the generated package is made,
    // so the change reaches the installer without touching the template.
    const fs::path installer = Bench() / "ZOQDRV" / "QXMULTI" / "QXQUIET.EXE";
    // Emptying an existing file keeps its permissions, so the script remains executable. The
    // unnamed stream closes here, before the program starts.
    std::ofstream(installer, std::ios::trunc) << "#!/bin/sh\nexit 3\n";
    const CliRun run =
        Run({"--json", "generate-driver", "--port", kOctalChipPort, "--install"}, program);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const nlohmann::json report = run.Json();
    EXPECT_FALSE(report["ok"].get<bool>());
    EXPECT_EQ(report["outcome"], "installFailed");
    EXPECT_EQ(report["status"], "操作状态:驱动安装失败,安装程序的退出代码为3");
    EXPECT_TRUE(report["installerRun"].get<bool>());
    // The installer's code is passed on in the report as 3, while the command itself ends with 1
    // as for its other failures.
    EXPECT_EQ(report["installerExitCode"], 3);
    // The package was made before the installer failed, so it stays on disk for a second attempt
    // by hand.
    EXPECT_TRUE(fs::is_directory(report["folder"].get<std::string>()));
}

// The packages a generation left in the program folder by name: every folder, hidden work folders
// included.
std::vector<fs::path> PackageFolders(const fs::path& programFolder) {
    // Collected into a list first, so that the caller can delete folders while going through it.
    // Only the first level is looked at, and the program file itself is left out.
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(programFolder)) {
        if (entry.is_directory())
            folders.push_back(entry.path());
    }
    return folders;
}

// A package appears under its final name whole or not at all, whenever the generation is killed:
// a finished folder holds the rewritten INF, and the next run removes the killed runs' work
// folders.
TEST_F(CliTest, GenerateDriverKilledAtRandomMomentsLeavesNoUnfinishedPackage) {
    const fs::path program = InstallProgramCopy(Scratch() / "app", true);
    const fs::path programFolder = program.parent_path();
    // About 8 MB of registry lines ahead of the package's own sections: long enough to be killed
    // while it reads, rewrites or writes the INF.
    const fs::path inf = Bench() / "ZOQDRV" / "QX75SER" / "QX75SER.INF";
    std::string large = "[Filler.AddReg]\r\n";
    for (int line = 0; line < 100000; ++line)
        large +=
            "HKR,,NoteValue,0x00010001,0x00000001 ; the quick brown fox jumps over the dog\r\n";
    // The argument is worked out before the call, so the original INF is read before it is
    // overwritten. The package's own sections therefore end up behind the filler.
    WriteBytes(inf, large + ReadFile(inf));
    const std::vector<std::string> generate = {
        "generate-driver", "--port", kDualPortChipPort, "--vid", "1234", "--pid", "abcd"};
    // One undisturbed run supplies the content that a finished package must have. The killed runs
    // get the same arguments, so their INF can be compared with it byte for byte.
    const CliRun reference = Run(generate, program);
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    const fs::path referenceFolder = reference.out.substr(0, reference.out.find('\n'));
    const std::string rewritten = ReadFile(referenceFolder / "QX75SER.INF");
    // The rewritten IDs stand behind the filler, so finding them shows that the rewriting went
    // through the long part and on to the sections that matter.
    ASSERT_NE(rewritten.find("VID_1234&PID_abcd&MI_02"), std::string::npos);
    // Removed so that the loop finds only folders made by its own rounds.
    fs::remove_all(referenceFolder);

    // Seeded anew for each run, so the moments differ from one run to the next and a failure may
    // not come back at once. The range is 0 to 150 milliseconds, both included.
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> moment(0, 150);
    const fs::path log = Scratch() / "generate.log";
    int killed = 0;
    for (int round = 0; round < 20; ++round) {
        // Created inside the loop so that each round has its own process, and its destructor ends
        // that process if the round is left early. Starting it also empties the log of the round
        // before.
        BackgroundProgram generation(program, WithBench(generate), log);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        generation.Signal(SIGKILL);
        // Wait gives -9 when the kill ended the process. A run that had finished sooner gives its
        // own exit code and is not counted, although its package is still checked below.
        killed += generation.Wait() == -SIGKILL ? 1 : 0;
        for (const fs::path& folder : PackageFolders(programFolder)) {
            // Names with a leading dot are work folders. A killed run may leave them, since
            // nothing in it could clean up any more; they are the subject of the last run.
            if (folder.filename().string().starts_with("."))
                continue;
            // A visible folder has to be finished whether or not its process was killed, so the
            // full INF is compared and a second file of the package looked for. A name given
            // before the copying was done would fail here.
            EXPECT_EQ(ReadFile(folder / "QX75SER.INF"), rewritten) << folder;
            EXPECT_TRUE(fs::exists(folder / "SETUP.EXE")) << folder;
            // Cleared so that the next round judges only what it made itself.
            fs::remove_all(folder);
        }
    }
    // If every run had finished before its signal, the rounds would have shown nothing about
    // interruption, so at least one kill has to have hit.
    EXPECT_GT(killed, 0);

    const CliRun last = Run(generate, program);
    ASSERT_EQ(last.exitCode, 0) << last.err;
    // Work folders are still accepted inside the loop. After a run that completes, none may
    // remain, neither its own nor those of the killed runs.
    for (const fs::path& folder : PackageFolders(programFolder))
        EXPECT_FALSE(folder.filename().string().starts_with(".")) << folder << " is left over";
}

}  // namespace

}  // namespace lorvane::cli::test
