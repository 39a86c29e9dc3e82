// SPDX-License-Identifier: Apache-2.0
// Running one command and printing what it did.
#include "cli/Commands.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliSession.h"
#include "cli/ExitStatus.h"
#include "cli/FormReport.h"
#include "cli/JsonOutput.h"
#include "cli/ProductionCommands.h"
#include "cli/TerminalText.h"
#include "core/discovery/MakerIds.h"
#include "core/discovery/UsbInstanceId.h"
#include "core/form/CommandOutcome.h"
#include "core/form/ControlIds.h"
#include "core/form/Messages.h"
#include "core/profile/ConfigFile.h"
#include "core/text/FormattedText.h"
#include "core/text/Latin1.h"
#include "core/text/PathText.h"
#include "platform/Backend.h"
#include "platform/HistoryFile.h"
#include "platform/RealFiles.h"
#include "platform/UsbIdentity.h"
#include "platform/bench/BenchDevice.h"

namespace lorvane::cli {

namespace {

// What a command did, beyond the form.
struct CommandReport {
    ExitStatus status = ExitStatus::Success;
    // Our own words for a failure that the status line does not tell (no such device, ...);
    // empty when the status line tells it.
    std::string note;
    // The command's own results: JSON fields, and the text lines printed before the status.
    nlohmann::ordered_json results = nlohmann::ordered_json::object();
    std::vector<std::string> lines;
    bool printForm = false;
    // The layout of the record the command showed or used, as its result tells it.
    std::optional<ConfigLayout> layout;
    // A stable ASCII code of what happened: the core's outcome, or one of lorvane-cli's own.
    std::string outcome = "done";
    // Whether the command reached its device: only then do the form and the status line tell
    // about it.
    bool targetReached = false;
    // "Device 1: QX62 FwVer:6.2, port ttyUSB5", printed before the status line on success.
    std::string deviceLine;
    // What the user should know although the command succeeded, on standard error.
    std::vector<std::string> warnings;
    // The file the command wrote to "-": on success it is all that standard output gets, so that
    // it can be piped.
    std::optional<std::string> standardOutput;
};

// The command's file, when it was "-", becomes its standard output.
void TakeStandardOutput(const CliSession& session, CommandReport& report) {
    if (report.status == ExitStatus::Success)
        report.standardOutput = session.WrittenToStandardOutput();
}

// lorvane-cli's own outcome codes.
constexpr const char* kUsageErrorCode = "usageError";
constexpr const char* kNoSuchTargetCode = "noSuchTarget";
constexpr const char* kSetupFailedCode = "setupFailed";
constexpr const char* kFileExistsCode = "fileExists";
constexpr const char* kOtherChipFileCode = "otherChipFile";
constexpr const char* kNoDeviceCode = "noDevice";
constexpr const char* kBenchRefusedCode = "benchRefused";

CommandReport Failed(std::string note, ExitStatus status, std::string outcome) {
    CommandReport report;
    report.status = status;
    report.note = std::move(note);
    report.outcome = std::move(outcome);
    return report;
}

// The report of a core command's result: success or failure as its outcome tells, and the
// layout it used.
CommandReport FromResult(const std::optional<CommandResult>& result) {
    if (!result || result->outcome == Outcome::NoLayout) {
        return Failed(MessageText(MessageId::CliNoLayout), ExitStatus::Failure,
                      std::string(RowOf(Outcome::NoLayout).code));
    }
    CommandReport report;
    report.status = result->Succeeded() ? ExitStatus::Success : ExitStatus::Failure;
    report.layout = result->layout;
    report.outcome = result->Code();
    return report;
}

// Runs a button or toolbar command of the core.
CommandResult RunCoreCommand(CliSession& session, int commandId) {
    // Every id passed here is one of the core's commands.
    return *session.Core().OnCommand(commandId);
}

// What tells one physical chip from another: its USB device's bus path where the system tells
// it, else the device's ID without an interface number. Ports of one chip that are listed as
// devices of their own share it.
std::string PhysicalChipKey(const DeviceRecord& device) {
    const std::string_view path = device.ports[0].usbPath.View();
    return path.empty() ? WithoutInterfaceNumber(device.InstanceId()) : std::string(path);
}

// The other listed devices that are ports of the same physical chip as device `d`.
std::vector<std::size_t> SameChipAs(const DeviceTable& devices, std::size_t count, std::size_t d) {
    std::vector<std::size_t> others;
    const std::string key = PhysicalChipKey(devices[d]);
    for (std::size_t other = 0; other < count; ++other) {
        if (other != d && PhysicalChipKey(devices[other]) == key)
            others.push_back(other);
    }
    return others;
}

// The device list as text lines, and with `json` as the "devices" result too (built only then).
CommandReport RunList(CliSession& session, bool json) {
    const std::size_t deviceCount = session.RebuildTree();
    CommandReport report;
    InMemoryTreeView& tree = session.TreeView();
    const DeviceTable& devices = session.Core().tree.Devices();
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    report.lines.push_back(std::string(kUsbRootText));
    const TreeItem usbRoot = tree.UsbRoot();
    const std::vector<TreeItem> deviceItems = tree.Children(usbRoot);
    for (std::size_t d = 0; d < deviceItems.size(); ++d) {
        const DeviceRecord& device = devices[d];
        const ChipProperty& chip = device.chip;
        const std::string chipType = FormattedText("0x%02X", chip.ChipType());
        const bool supported = chip.ConfigSupported() != 0;
        const std::string deviceText = tree.Text(deviceItems[d]);
        report.lines.push_back(
            MessageText(MessageId::CliListDeviceLine,
                        {std::to_string(d), deviceText, chipType,
                         MessageTemplate(supported ? MessageId::CliConfigSupported
                                                   : MessageId::CliConfigNotSupported)}));
        const PortRecord& first = device.ports[0];
        const std::string vidPid = UsbVidPidText(device.InstanceId()).value_or("");
        const std::string serial(first.usbSerial.View());
        const std::string path(first.usbPath.View());
        const std::vector<std::size_t> sameChip = SameChipAs(devices, deviceItems.size(), d);
        std::string usbLine = MessageText(
            MessageId::CliListUsbLine, {vidPid.empty() ? "-" : vidPid,
                                        serial.empty() ? "-" : serial, path.empty() ? "-" : path});
        std::vector<std::string> others;
        for (const std::size_t other : sameChip)
            others.push_back(std::to_string(other));
        if (!others.empty())
            usbLine += MessageText(MessageId::CliListSameChip, {NameList(others)});
        report.lines.push_back(usbLine);
        nlohmann::ordered_json ports = nlohmann::ordered_json::array();
        const std::vector<TreeItem> portItems = tree.Children(deviceItems[d]);
        for (std::size_t p = 0; p < portItems.size() && p < kPortsPerDevice; ++p) {
            const std::string portName(device.ports[p].portName.View());
            const std::string portText = tree.Text(portItems[p]);
            report.lines.push_back(MessageText(MessageId::CliListPortLine, {portText, portName}));
            if (json)
                ports.push_back({{"friendlyName", portText}, {"portName", portName}});
        }
        if (json)
            listed.push_back({{"index", d},
                              {"text", deviceText},
                              {"chipType", chipType},
                              {"chipName", Latin1ToUtf8(chip.ChipName())},
                              {"firmwareVersion", Latin1ToUtf8(chip.FirmwareVersion())},
                              {"configSupported", supported},
                              {"usb", {{"vidPid", vidPid}, {"serial", serial}, {"path", path}}},
                              {"sameChipAs", sameChip},
                              {"ports", ports}});
    }
    for (const TreeItem root : tree.Roots()) {
        if (root != usbRoot)
            report.lines.push_back(tree.Text(root));
    }
    if (json)
        report.results["devices"] = listed;
    if (deviceCount == 0) {
        report.status = ExitStatus::Failure;
        report.note = MessageText(MessageId::CliNoDeviceFound);
        report.outcome = kNoDeviceCode;
    }
    return report;
}

// The selected device and the port its last read or write went through, for the report.
void NameTarget(CliSession& session, CommandReport& report) {
    std::uint8_t index = 0;
    if (!session.Core().tree.GetSelectedDevice(&index))
        return;
    report.targetReached = true;
    const DeviceRecord& device = session.Core().tree.Devices()[index];
    const std::vector<TreeItem> items = session.TreeView().Children(session.TreeView().UsbRoot());
    const std::string text = index < items.size() ? session.TreeView().Text(items[index]) : "";
    nlohmann::ordered_json named{{"index", index}, {"text", text}};
    report.deviceLine = MessageText(MessageId::CliDeviceLine, {std::to_string(index), text});
    const std::string& port = session.Core().config.LastPort();
    if (device.OwnsPort(port)) {
        named["port"] = port;
        report.deviceLine += MessageText(MessageId::CliDevicePort, {port});
    }
    report.results["device"] = named;
}

// Rebuilds the tree and selects the target, which reads it. With `needRead`, a read that did not
// succeed ends the command: the later steps would work on a form that does not hold the chip's
// configuration. With `mustName`, a command line without a target is refused when more than one
// device is present: a script must say which chip it changes.
std::optional<CommandReport> SelectAndRead(CliSession& session, const DeviceTarget& target,
                                           bool needRead, bool mustName = false) {
    const std::size_t deviceCount = session.RebuildTree();
    if (mustName && !target.deviceIndex && !target.portName && deviceCount > 1) {
        return Failed(MessageText(MessageId::CliNameTheDevice, {std::to_string(deviceCount)}),
                      ExitStatus::UsageError, kUsageErrorCode);
    }
    std::string error;
    if (!session.SelectTarget(target, deviceCount, error))
        return Failed(error, ExitStatus::Failure,
                      deviceCount == 0 ? kNoDeviceCode : kNoSuchTargetCode);
    const std::optional<CommandResult>& read = session.SelectionRead();
    if (needRead && !(read && read->outcome == Outcome::ReadSucceeded)) {
        CommandReport failed = FromResult(read);
        NameTarget(session, failed);
        return failed;
    }
    return std::nullopt;
}

CommandReport RunRead(CliSession& session, const CliRequest& request) {
    if (auto failed = SelectAndRead(session, request.target, false))
        return *failed;
    CommandReport report = FromResult(session.SelectionRead());
    NameTarget(session, report);
    report.printForm = true;
    return report;
}

CommandReport RunDefaults(CliSession& session, const CliRequest& request) {
    // Restoring defaults replaces the form whatever the read found.
    if (auto failed = SelectAndRead(session, request.target, false))
        return *failed;
    CommandReport report = FromResult(RunCoreCommand(session, ControlIds::kRestoreButton));
    NameTarget(session, report);
    report.printForm = true;
    return report;
}

// The udev rule line a chip written with the form's VID and PID needs, when the shipped rule does
// not cover its vendor ID (the maker's); empty when it does or the system needs no rule.
std::string MissingAccessRule(CliSession& session) {
    const std::string vidText = session.Form().Text(ControlIds::kVidEdit);
    const std::optional<std::uint16_t> vid = platform::ParseUsbIdText(vidText);
    if (!vid || ContainsMakerVendorId(FormattedText("%04X", static_cast<unsigned>(*vid))))
        return {};
    const std::optional<std::uint16_t> pid =
        platform::ParseUsbIdText(session.Form().Text(ControlIds::kPidEdit));
    return session.Host().PortAccessRule(*vid, pid).value_or("");
}

CommandReport RunWrite(CliSession& session, const CliRequest& request) {
    if (auto failed = SelectAndRead(session, request.target, true, true))
        return *failed;
    InMemoryForm& form = session.Form();
    // The chip's own serial, as the read showed it, for --keep-serial.
    const std::string chipSerial = form.Text(ControlIds::kSerialEdit);
    const bool chipSerialPresent = form.Checked(ControlIds::kSerialCheck);
    if (request.fromFile) {
        const CommandResult loaded = RunCoreCommand(session, CommandIds::kLoadConfig);
        // A file saved from another chip would give this one another family's identity.
        const bool otherFamily = loaded.outcome == Outcome::LoadedOtherFamily;
        if (otherFamily && !request.anyFamily) {
            CommandReport refused = FromResult(loaded);
            refused.status = ExitStatus::Failure;
            refused.note = MessageText(MessageId::CliOtherChipFile);
            refused.outcome = kOtherChipFileCode;
            NameTarget(session, refused);
            return refused;
        }
        if (!loaded.Succeeded()) {
            CommandReport failed = FromResult(loaded);
            NameTarget(session, failed);
            return failed;
        }
    }
    if (request.keepSerial) {
        form.SetText(ControlIds::kSerialEdit, chipSerial);
        form.SetChecked(ControlIds::kSerialCheck, chipSerialPresent);
    }
    std::string error;
    if (!ApplyFieldEdits(form, request.fieldEdits, error))
        return Failed(error, ExitStatus::UsageError, kUsageErrorCode);
    if (request.autoSerial)
        form.SetChecked(ControlIds::kAutoIncrementCheck, true);
    CommandReport report = FromResult(RunCoreCommand(session, ControlIds::kWriteButton));
    if (report.status == ExitStatus::Success) {
        if (const std::string rule = MissingAccessRule(session); !rule.empty()) {
            report.results["udevRule"] = rule;
            const std::string vid = session.Form().Text(ControlIds::kVidEdit);
            const std::string pid = session.Form().Text(ControlIds::kPidEdit);
            report.warnings.push_back(
                MessageText(MessageId::CliUdevRuleMissing,
                            {session.Host().PortAccessRulesFile().string(), vid, pid}) +
                "\n" + rule);
        }
    }
    if (request.autoSerial && report.status == ExitStatus::Success) {
        const std::string serial = Latin1ToUtf8(form.Text(ControlIds::kSerialEdit));
        report.results["serial"] = serial;
        report.lines.push_back(MessageText(MessageId::CliAdvancedSerial, {serial}));
    }
    NameTarget(session, report);
    return report;
}

CommandReport RunSave(CliSession& session, const CliRequest& request) {
    if (auto failed = SelectAndRead(session, request.target, true))
        return *failed;
    const CommandResult saved = RunCoreCommand(session, CommandIds::kSaveConfig);
    if (const auto& refused = session.FileChooser().RefusedExisting())
        return Failed(MessageText(MessageId::CliFileExists, {Utf8FromPath(*refused)}),
                      ExitStatus::Failure, kFileExistsCode);
    CommandReport report = FromResult(saved);
    NameTarget(session, report);
    if (const auto& file = session.FileChooser().ChosenSaveFile()) {
        report.results["file"] = Utf8FromPath(*file);
        if (report.status == ExitStatus::Success)
            report.lines.push_back(MessageText(MessageId::CliSavedTo, {Utf8FromPath(*file)}));
    }
    TakeStandardOutput(session, report);
    return report;
}

// The form's fields under their stable keys: value and, for the strings, whether present.
nlohmann::ordered_json ComparedFields(const FormControls& form, ConfigLayout layout) {
    nlohmann::ordered_json fields = FormReportJson(form, layout)["fields"];
    for (auto& [key, field] : fields.items())
        field.erase("enabled");
    return fields;
}

// A field's value as a person reads it: a string that is not present shows as "(none)".
std::string ShownValue(const nlohmann::ordered_json& field) {
    if (field.contains("present") && !field["present"].get<bool>())
        return MessageText(MessageId::CliNoString);
    const nlohmann::ordered_json& value = field["value"];
    return value.is_string() ? value.get<std::string>() : value.dump();
}

CommandReport RunVerify(CliSession& session, const CliRequest& request) {
    if (auto failed = SelectAndRead(session, request.target, true))
        return *failed;
    // The core compares the chip with the file; the chip and the form are not touched.
    const CommandResult verified = RunCoreCommand(session, CommandIds::kVerifyConfig);
    CommandReport report = FromResult(verified);
    NameTarget(session, report);
    if (verified.outcome != Outcome::ChipMatchesFile &&
        verified.outcome != Outcome::ChipDiffersFromFile)
        return report;
    const VerifyReport& found = session.Core().chipFiles.LastVerify();
    const ConfigLayout layout = *found.layout;
    const nlohmann::ordered_json chip = ComparedFields(found.chip, layout);
    const nlohmann::ordered_json file = ComparedFields(found.file, layout);
    nlohmann::ordered_json differences = nlohmann::ordered_json::array();
    if (found.otherChip) {
        differences.push_back({{"field", "chipType"}, {"chip", ""}, {"file", ""}});
        report.lines.push_back(MessageText(MessageId::CliOtherChipType));
    }
    for (const ControlId control : found.differing) {
        const std::string key = FieldKey(control);
        differences.push_back({{"field", key}, {"chip", chip[key]}, {"file", file[key]}});
        report.lines.push_back(MessageText(MessageId::CliFieldDiffers,
                                           {key, ShownValue(chip[key]), ShownValue(file[key])}));
    }
    const std::string fileName = Utf8FromPath(*request.fromFile);
    report.results["file"] = fileName;
    report.results["differences"] = differences;
    if (differences.empty()) {
        report.lines.push_back(MessageText(MessageId::CliChipHoldsFile, {fileName}));
    } else {
        report.note = differences.size() == 1
                          ? MessageText(MessageId::CliChipDiffersInOne, {fileName})
                          : MessageText(MessageId::CliChipDiffers,
                                        {fileName, std::to_string(differences.size())});
    }
    return report;
}

CommandReport RunBackup(CliSession& session, const CliRequest& request) {
    if (auto failed = SelectAndRead(session, request.target, true))
        return *failed;
    const CommandResult backedUp = RunCoreCommand(session, CommandIds::kBackupConfig);
    if (const auto& refused = session.FileChooser().RefusedExisting())
        return Failed(MessageText(MessageId::CliFileExists, {Utf8FromPath(*refused)}),
                      ExitStatus::Failure, kFileExistsCode);
    CommandReport report = FromResult(backedUp);
    NameTarget(session, report);
    const std::optional<std::filesystem::path>& file = session.FileChooser().ChosenSaveFile();
    if (file && backedUp.outcome == Outcome::BackupWritten) {
        const ConfigLayout layout = *backedUp.layout;
        report.results["file"] = Utf8FromPath(*file);
        report.lines.push_back(MessageText(
            MessageId::CliBackedUp,
            {Utf8FromPath(*file), FormattedText("0x%02X", session.SelectedDevice().chip.ChipType()),
             ShownLayoutName(layout), std::to_string(RecordSize(layout))}));
    }
    TakeStandardOutput(session, report);
    return report;
}

CommandReport RunRestore(CliSession& session, const CliRequest& request) {
    if (auto failed = SelectAndRead(session, request.target, true, true))
        return *failed;
    // The core checks the backup against the chip, writes and verifies it, and keeps it in the
    // history; the command line is the user's agreement.
    const CommandResult restored = RunCoreCommand(session, CommandIds::kRestoreConfig);
    CommandReport report = FromResult(restored);
    const std::string file = Utf8FromPath(request.saveFile);
    report.results["file"] = file;
    if (restored.outcome == Outcome::Restored)
        report.lines.push_back(MessageText(MessageId::CliRestored, {file}));
    NameTarget(session, report);
    return report;
}

CommandReport RunGenerateDriver(CliSession& session, const CliRequest& request) {
    if (auto failed = SelectAndRead(session, request.target, true))
        return *failed;
    std::string error;
    if (!ApplyFieldEdits(session.Form(), request.fieldEdits, error))
        return Failed(error, ExitStatus::UsageError, kUsageErrorCode);
    // A finished generation shows the new folder; without an install it leaves the status line as
    // it was, an install puts the installer's result there (a failed one fails the command).
    CommandReport report = FromResult(RunCoreCommand(session, ControlIds::kGenerateDriverButton));
    NameTarget(session, report);
    const CommandLineDriverSystem& drivers = session.DriverSystem();
    if (const auto& folder = drivers.ShownFolder()) {
        report.results["folder"] = folder->string();
        report.results["installerRun"] = drivers.InstallerRun();
        if (drivers.InstallerRun())
            report.results["installerExitCode"] =
                drivers.InstallerExitCode() ? nlohmann::ordered_json(*drivers.InstallerExitCode())
                                            : nlohmann::ordered_json(nullptr);
        report.lines.push_back(folder->string());
    }
    return report;
}

// Why the bench did not make a change, as precisely as its folder tells.
std::string BenchRefusal(const CliRequest& request, platform::BenchControl& bench) {
    std::vector<std::string> names;
    for (const std::filesystem::path& folder : platform::BenchDeviceFolders(bench.Folder()))
        names.push_back(folder.filename().string());
    std::ranges::sort(names);
    const bool present = std::ranges::find(names, request.benchDevice) != names.end();
    const std::string devices = NameList(names);
    const std::string folder = Utf8FromPath(bench.Folder());
    const std::string& device = request.benchDevice;
    if (request.command == Command::BenchPlug) {
        if (present)
            return MessageText(MessageId::CliAlreadyPlugged, {device, folder, device});
        return MessageText(MessageId::CliNoTemplateDevice, {folder, device});
    }
    if (!present) {
        return MessageText(MessageId::CliNoBenchDevice,
                           {folder, device,
                            devices.empty() ? MessageText(MessageId::CliNoBenchDevices) : devices});
    }
    return MessageText(MessageId::CliBenchDescriptionReadOnly, {folder, device});
}

CommandReport RunBench(const CliRequest& request) {
    std::string error;
    const std::unique_ptr<platform::Backend> backend =
        platform::CreateBackend(request.backend, error);
    if (!backend)
        return Failed(error, ExitStatus::Failure, kSetupFailedCode);
    platform::BenchControl* bench = backend->Bench();
    if (bench == nullptr) {
        return Failed(MessageText(MessageId::CliBenchNeeded), ExitStatus::UsageError,
                      kUsageErrorCode);
    }
    const std::string folder = Utf8FromPath(bench->Folder());
    CommandReport report;
    report.results["bench"] = folder;
    report.results["device"] = request.benchDevice;
    bool changed = false;
    MessageId done = MessageId::CliPlugged;
    switch (request.command) {
        case Command::BenchImportTrace: {
            const std::optional<std::string> failure =
                bench->ImportTrace(request.traceToImport, request.benchDevice);
            if (failure) {
                return Failed(MessageText(MessageId::CliTraceNotImported, {folder, *failure}),
                              ExitStatus::Failure, kBenchRefusedCode);
            }
            changed = true;
            done = MessageId::CliTraceImported;
            break;
        }
        case Command::BenchPlug:
            changed = bench->Plug(request.benchDevice);
            done = MessageId::CliPlugged;
            break;
        case Command::BenchUnplug:
            changed = bench->Unplug(request.benchDevice);
            done = MessageId::CliUnplugged;
            break;
        default: {  // Command::BenchFault
            const std::optional<platform::BenchFault> fault =
                platform::ParseBenchFault(request.faultKind);
            changed = fault && bench->SetFault(request.benchDevice, *fault, request.faultOn);
            report.lines.push_back(
                MessageText(request.faultOn ? MessageId::CliFaultOn : MessageId::CliFaultOff,
                            {request.faultKind, request.benchDevice, folder}));
            break;
        }
    }
    if (!changed)
        return Failed(BenchRefusal(request, *bench), ExitStatus::Failure, kBenchRefusedCode);
    if (request.command != Command::BenchFault)
        report.lines.push_back(MessageText(done, {request.benchDevice, folder}));
    return report;
}

CommandReport RunHistory() {
    const std::optional<std::filesystem::path> file = platform::HistoryFile::UserHistoryFile();
    if (!file)
        return Failed(MessageText(MessageId::CliNoHistoryFolder), ExitStatus::Failure,
                      kSetupFailedCode);
    CommandReport report;
    report.results["file"] = file->string();
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    constexpr std::size_t kHistoryLimit = 256 * 1024 * 1024;
    const FileReadResult read = platform::RealFiles().ReadFile(*file, kHistoryLimit);
    if (!read.Read() && read.outcome != FileReadOutcome::Missing)
        return Failed(MessageText(MessageId::CliCannotRead, {file->string()}), ExitStatus::Failure,
                      kSetupFailedCode);
    std::string_view rest = read.bytes;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // A line cut by a crash, or written by hand, is left out rather than ending the list.
        nlohmann::ordered_json entry = nlohmann::ordered_json::parse(line, nullptr, false);
        if (entry.is_discarded() || !entry.is_object())
            continue;
        const auto text = [&entry](const char* key) { return entry.value(key, std::string()); };
        report.lines.push_back(text("time") + "  " + text("user") + "  " + text("program") + "  " +
                               text("action") + "  " + text("port") + "  " + text("chipName") +
                               "  " + text("outcome"));
        entries.push_back(std::move(entry));
    }
    if (entries.empty())
        report.lines.push_back(MessageText(MessageId::CliNoWritesYet, {file->string()}));
    report.results["entries"] = entries;
    return report;
}

// Whether one of the text's lines (LF or CR LF ended) is `line`: a longer line that contains it, a
// comment that quotes it, is another line.
bool HoldsLine(std::string_view text, std::string_view line) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view each = text.substr(0, end);
        if (!each.empty() && each.back() == '\r')
            each.remove_suffix(1);
        if (each == line)
            return true;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return false;
}

CommandReport RunUdevRule(const CliRequest& request) {
    std::string error;
    const std::unique_ptr<platform::Backend> backend =
        platform::CreateBackend(request.backend, error);
    if (!backend)
        return Failed(error, ExitStatus::Failure, kSetupFailedCode);
    platform::HostSystem& host = backend->Host();
    const std::optional<std::string> rule =
        host.PortAccessRule(request.ruleVendorId, request.ruleProductId);
    if (!rule)
        return Failed(MessageText(MessageId::CliNoUdevRules), ExitStatus::Failure,
                      kSetupFailedCode);
    CommandReport report;
    report.results["udevRule"] = *rule;
    if (!request.installRule) {
        report.lines.push_back(*rule);
        return report;
    }
    const std::filesystem::path systemFile = host.PortAccessRulesFile();
    const std::filesystem::path file =
        request.rulesFolder ? *request.rulesFolder / systemFile.filename() : systemFile;
    report.results["file"] = Utf8FromPath(file);
    ProfileStore& files = host.Files();
    const FileReadResult existing = files.ReadFile(file, kConfigFileLimit);
    if (!existing.Read() && existing.outcome != FileReadOutcome::Missing)
        return Failed(MessageText(MessageId::CliCannotRead, {Utf8FromPath(file)}),
                      ExitStatus::Failure, kSetupFailedCode);
    if (HoldsLine(existing.bytes, *rule)) {
        report.lines.push_back(MessageText(MessageId::CliRuleThere, {Utf8FromPath(file)}));
        return report;
    }
    std::string content = existing.bytes;
    if (!content.empty() && content.back() != '\n')
        content += '\n';
    content += *rule + "\n";
    if (!files.ReplaceFile(file, content))
        return Failed(MessageText(request.rulesFolder ? MessageId::CliCannotWrite
                                                      : MessageId::CliRuleNeedsRoot,
                                  {Utf8FromPath(file)}),
                      ExitStatus::Failure, kSetupFailedCode);
    report.lines.push_back(MessageText(MessageId::CliRuleAdded, {Utf8FromPath(file)}));
    return report;
}

CommandReport RunOnSession(CliSession& session, const CliRequest& request) {
    switch (request.command) {
        case Command::List:
            return RunList(session, request.json);
        case Command::Read:
            return RunRead(session, request);
        case Command::Defaults:
            return RunDefaults(session, request);
        case Command::Write:
            return RunWrite(session, request);
        case Command::Save:
            return RunSave(session, request);
        case Command::Verify:
            return RunVerify(session, request);
        case Command::Backup:
            return RunBackup(session, request);
        case Command::Restore:
            return RunRestore(session, request);
        default:  // Command::GenerateDriver; the bench commands run without a session
            return RunGenerateDriver(session, request);
    }
}

bool IsBenchCommand(Command command) {
    return command == Command::BenchPlug || command == Command::BenchUnplug ||
           command == Command::BenchFault || command == Command::BenchImportTrace;
}

// A message of one or more lines: the first behind `prefix`, each line made safe apart so that its
// line ends stay line ends and the later lines (a rule line to copy) stand as they are.
void PrintMessageLines(std::ostream& err, std::string_view prefix, std::string_view message) {
    for (std::size_t begin = 0; begin <= message.size();) {
        const std::size_t end = std::min(message.find('\n', begin), message.size());
        err << prefix << TerminalSafe(message.substr(begin, end - begin)) << '\n';
        prefix = "";
        begin = end + 1;
    }
}

void Print(const CliRequest& request, const CommandReport& report, const FormControls& form,
           std::ostream& out, std::ostream& err) {
    const bool ok = report.status == ExitStatus::Success;
    // A command that did not reach its device must not pass off another chip's form or status.
    const std::string status = report.targetReached ? form.Text(ControlIds::kStatusLine) : "";
    if (report.standardOutput) {
        out << *report.standardOutput;
        for (const std::string& warning : report.warnings)
            PrintMessageLines(err, "lorvane-cli: " + MessageText(MessageId::CliWarning), warning);
        return;
    }
    if (request.json) {
        nlohmann::ordered_json object{{"ok", ok}, {"outcome", report.outcome}, {"status", status}};
        if (report.targetReached)
            object.update(FormReportJson(form, report.layout));
        object.update(report.results);
        if (!report.note.empty())
            object["error"] = report.note;
        out << JsonText(object) << '\n';
    } else {
        // A failure's own lines (the fields that differ) come before its message.
        for (const std::string& line : report.lines)
            out << TerminalSafe(line) << '\n';
    }
    if (!request.json && ok) {
        if (report.printForm)
            PrintFormText(form, report.layout, out);
        if (report.targetReached)
            out << TerminalSafe(report.deviceLine) << '\n' << TerminalSafe(status) << '\n';
    }
    if (!ok && report.note.empty())
        err << TerminalSafe(status) << '\n';
    if (!ok && !report.note.empty())
        PrintMessageLines(err, "lorvane-cli: ", report.note);
    for (const std::string& warning : report.warnings)
        PrintMessageLines(err, "lorvane-cli: " + MessageText(MessageId::CliWarning), warning);
}

}  // namespace

int ReportUsageError(bool json, std::string_view error, std::ostream& out, std::ostream& err) {
    if (json) {
        const nlohmann::ordered_json object{
            {"ok", false}, {"outcome", kUsageErrorCode}, {"error", std::string(error)}};
        out << JsonText(object) << '\n';
    } else {
        // The parser's own messages have lines ("Run with --help ...").
        PrintMessageLines(err, "lorvane-cli: ", error);
    }
    return ExitCode(ExitStatus::UsageError);
}

int RunCommand(const CliRequest& request, std::ostream& out, std::ostream& err) {
    if (request.production.command != ProductionCommand::None)
        return RunProductionCommand(request, out, err);
    if (request.command == Command::UdevRule || request.command == Command::History) {
        const CommandReport report =
            request.command == Command::History ? RunHistory() : RunUdevRule(request);
        Print(request, report, InMemoryForm(), out, err);
        return ExitCode(report.status);
    }
    if (IsBenchCommand(request.command)) {
        const CommandReport report = RunBench(request);
        Print(request, report, InMemoryForm(), out, err);
        return ExitCode(report.status);
    }
    std::string error;
    std::unique_ptr<CliSession> session = CliSession::Open(request, error);
    if (!session) {
        const CommandReport report = Failed(error, ExitStatus::Failure, kSetupFailedCode);
        Print(request, report, InMemoryForm(), out, err);
        return ExitCode(report.status);
    }
    const CommandReport report = RunOnSession(*session, request);
    Print(request, report, session->Form(), out, err);
    // The list and the status line leave these out without a word otherwise (list prints no
    // status line).
    if (const LeftOut& leftOut = session->Core().discovery.LastLeftOut(); leftOut.Any())
        err << "lorvane-cli: " << LeftOutNote(leftOut) << '\n';
    return ExitCode(report.status);
}

}  // namespace lorvane::cli
