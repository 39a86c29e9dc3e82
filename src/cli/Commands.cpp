// Running one command and printing what it did.
#include "cli/Commands.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliSession.h"
#include "cli/ExitStatus.h"
#include "cli/FormReport.h"
#include "core/form/ConfigFileMessages.h"
#include "core/form/ConfigMessages.h"
#include "core/form/ControlIds.h"
#include "core/form/StatusLine.h"
#include "core/text/FormattedText.h"
#include "core/text/Latin1.h"
#include "platform/bench/BenchEditor.h"
#include "platform/bench/BenchFolder.h"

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
};

CommandReport Failed(std::string note, ExitStatus status = ExitStatus::Failure) {
    CommandReport report;
    report.status = status;
    report.note = std::move(note);
    return report;
}

// Whether the last message on the status line is `message`.
bool StatusIs(const FormControls& form, std::string_view message) {
    return form.Text(ControlIds::kStatusLine) == StatusLineText(message);
}

CommandReport FromStatus(const FormControls& form, std::string_view successMessage) {
    if (form.Text(ControlIds::kStatusLine).empty())
        return Failed("nothing was done: the chip type has no configuration layout");
    CommandReport report;
    report.status = StatusIs(form, successMessage) ? ExitStatus::Success : ExitStatus::Failure;
    return report;
}

CommandReport RunList(CliSession& session) {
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
        report.lines.push_back("  [" + std::to_string(d) + "] " + tree.Text(deviceItems[d]) +
                               "  chip type " + chipType + ", configuration " +
                               (supported ? "supported" : "not supported"));
        nlohmann::ordered_json ports = nlohmann::ordered_json::array();
        const std::vector<TreeItem> portItems = tree.Children(deviceItems[d]);
        for (std::size_t p = 0; p < portItems.size() && p < kPortsPerDevice; ++p) {
            const std::string portName(device.ports[p].portName.View());
            report.lines.push_back("      " + tree.Text(portItems[p]) + "  port " + portName);
            ports.push_back({{"friendlyName", tree.Text(portItems[p])}, {"portName", portName}});
        }
        listed.push_back({{"index", d},
                          {"text", tree.Text(deviceItems[d])},
                          {"chipType", chipType},
                          {"chipName", Latin1ToUtf8(chip.ChipName())},
                          {"firmwareVersion", Latin1ToUtf8(chip.FirmwareVersion())},
                          {"configSupported", supported},
                          {"ports", ports}});
    }
    for (const TreeItem root : tree.Roots()) {
        if (root != usbRoot)
            report.lines.push_back(tree.Text(root));
    }
    report.results["devices"] = listed;
    if (deviceCount == 0) {
        report.status = ExitStatus::Failure;
        report.note = "no device found";
    }
    return report;
}

// Rebuilds the tree and selects the target, which reads it. With `needRead`, a read that did not
// succeed ends the command: the later steps would work on a form that does not hold the chip's
// configuration.
std::optional<CommandReport> SelectAndRead(CliSession& session, const DeviceTarget& target,
                                           bool needRead) {
    const std::size_t deviceCount = session.RebuildTree();
    std::string error;
    if (!session.SelectTarget(target, deviceCount, error))
        return Failed(error);
    if (needRead && !StatusIs(session.Form(), ConfigMessages::kReadSucceeded))
        return FromStatus(session.Form(), ConfigMessages::kReadSucceeded);
    return std::nullopt;
}

CommandReport RunRead(CliSession& session, const CliRequest& request) {
    if (auto failed = SelectAndRead(session, request.target, false))
        return *failed;
    CommandReport report = FromStatus(session.Form(), ConfigMessages::kReadSucceeded);
    report.printForm = true;
    return report;
}

CommandReport RunDefaults(CliSession& session, const CliRequest& request) {
    // Restoring defaults replaces the form whatever the read found.
    if (auto failed = SelectAndRead(session, request.target, false))
        return *failed;
    session.Core().OnCommand(ControlIds::kRestoreButton);
    CommandReport report = FromStatus(session.Form(), ConfigMessages::kDefaultsLoaded);
    report.printForm = true;
    return report;
}

CommandReport RunWrite(CliSession& session, const CliRequest& request) {
    if (auto failed = SelectAndRead(session, request.target, true))
        return *failed;
    InMemoryForm& form = session.Form();
    if (request.fromFile) {
        session.Core().OnCommand(CommandIds::kLoadConfig);
        if (!StatusIs(form, ConfigFileMessages::kLoadedMessage))
            return FromStatus(form, ConfigFileMessages::kLoadedMessage);
    }
    std::string error;
    if (!ApplyFieldEdits(form, request.fieldEdits, error))
        return Failed(error, ExitStatus::UsageError);
    if (request.autoSerial)
        form.SetChecked(ControlIds::kAutoIncrementCheck, true);
    session.Core().OnCommand(ControlIds::kWriteButton);
    CommandReport report = FromStatus(form, ConfigMessages::kWriteSucceeded);
    if (request.autoSerial && report.status == ExitStatus::Success) {
        const std::string serial = Latin1ToUtf8(form.Text(ControlIds::kSerialEdit));
        report.results["serial"] = serial;
        report.lines.push_back("Advanced serial: " + serial);
    }
    return report;
}

CommandReport RunSave(CliSession& session, const CliRequest& request) {
    if (auto failed = SelectAndRead(session, request.target, true))
        return *failed;
    session.Core().OnCommand(CommandIds::kSaveConfig);
    if (const auto& refused = session.Files().RefusedExisting())
        return Failed(refused->string() + " exists; --force replaces it");
    CommandReport report = FromStatus(session.Form(), ConfigFileMessages::kSavedMessage);
    if (const auto& file = session.Files().ChosenSaveFile()) {
        report.results["file"] = file->string();
        if (report.status == ExitStatus::Success)
            report.lines.push_back("Saved: " + file->string());
    }
    return report;
}

CommandReport RunGenerateDriver(CliSession& session, const CliRequest& request) {
    if (auto failed = SelectAndRead(session, request.target, true))
        return *failed;
    std::string error;
    if (!ApplyFieldEdits(session.Form(), request.fieldEdits, error))
        return Failed(error, ExitStatus::UsageError);
    session.Core().OnCommand(ControlIds::kGenerateDriverButton);
    // A finished generation leaves the status line as it was; it ends by showing the new folder.
    const auto& folder = session.DriverSystem().ShownFolder();
    CommandReport report;
    report.status = folder ? ExitStatus::Success : ExitStatus::Failure;
    if (folder) {
        report.results["folder"] = folder->string();
        report.results["installerStarted"] = session.DriverSystem().InstallerStarted();
        report.lines.push_back(folder->string());
        if (session.DriverSystem().InstallerStarted())
            report.lines.push_back("Installer started");
    }
    return report;
}

CommandReport RunBench(const CliRequest& request) {
    const std::optional<std::filesystem::path> bench =
        platform::PrepareBench(request.backend.benchFolder);
    if (!bench)
        return Failed("the simulated bench cannot be used or created");
    CommandReport report;
    report.results["bench"] = bench->string();
    report.results["device"] = request.benchDevice;
    bool changed = false;
    std::string done;
    switch (request.command) {
        case Command::BenchPlug: {
            const std::optional<std::filesystem::path> templateFolder =
                platform::FindBenchTemplate();
            changed = templateFolder &&
                      platform::PlugDevice(*bench, *templateFolder, request.benchDevice);
            done = "Plugged ";
            break;
        }
        case Command::BenchUnplug:
            changed = platform::UnplugDevice(*bench, request.benchDevice);
            done = "Unplugged ";
            break;
        default: {  // Command::BenchFault
            const std::optional<platform::BenchFault> fault =
                platform::ParseBenchFault(request.faultKind);
            changed =
                fault && platform::SetFault(*bench, request.benchDevice, *fault, request.faultOn);
            done = "Switched the " + request.faultKind + " fault " +
                   (request.faultOn ? "on" : "off") + " for ";
            break;
        }
    }
    if (!changed)
        return Failed("the bench " + bench->string() + " cannot make that change to " +
                      request.benchDevice);
    report.lines.push_back(done + request.benchDevice + " (bench " + bench->string() + ")");
    return report;
}

CommandReport RunOnSession(CliSession& session, const CliRequest& request) {
    switch (request.command) {
        case Command::List:
            return RunList(session);
        case Command::Read:
            return RunRead(session, request);
        case Command::Defaults:
            return RunDefaults(session, request);
        case Command::Write:
            return RunWrite(session, request);
        case Command::Save:
            return RunSave(session, request);
        default:  // Command::GenerateDriver; the bench commands run without a session
            return RunGenerateDriver(session, request);
    }
}

bool IsBenchCommand(Command command) {
    return command == Command::BenchPlug || command == Command::BenchUnplug ||
           command == Command::BenchFault;
}

void Print(const CliRequest& request, const CommandReport& report, const FormControls& form,
           std::ostream& out, std::ostream& err) {
    const bool ok = report.status == ExitStatus::Success;
    const std::string status = form.Text(ControlIds::kStatusLine);
    if (request.json) {
        nlohmann::ordered_json object = FormReportJson(form, ok);
        object.update(report.results);
        if (!report.note.empty())
            object["error"] = report.note;
        out << object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    } else if (ok) {
        for (const std::string& line : report.lines)
            out << line << '\n';
        if (report.printForm)
            PrintFormText(form, out);
        if (!IsBenchCommand(request.command) && request.command != Command::List)
            out << status << '\n';
    }
    if (!ok)
        err << (report.note.empty() ? status : "lorvane-cli: " + report.note) << '\n';
}

}  // namespace

int RunCommand(const CliRequest& request, std::ostream& out, std::ostream& err) {
    if (IsBenchCommand(request.command)) {
        const CommandReport report = RunBench(request);
        Print(request, report, InMemoryForm(), out, err);
        return ExitCode(report.status);
    }
    std::string error;
    std::unique_ptr<CliSession> session = CliSession::Open(request, error);
    if (!session) {
        const CommandReport report = Failed(error);
        Print(request, report, InMemoryForm(), out, err);
        return ExitCode(report.status);
    }
    const CommandReport report = RunOnSession(*session, request);
    Print(request, report, session->Form(), out, err);
    return ExitCode(report.status);
}

}  // namespace lorvane::cli
