// SPDX-License-Identifier: Apache-2.0
// The job, produce and report commands over the SOCI store and the platform's backend.
#include "cli/ProductionCommands.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/ExitStatus.h"
#include "cli/StopRequests.h"
#include "cli/TerminalText.h"
#include "core/production/JobPlanning.h"
#include "core/production/ProductionStation.h"
#include "core/production/ReportCsv.h"
#include "core/profile/ConfigFile.h"
#include "core/text/FormattedText.h"
#include "core/text/Latin1.h"
#include "platform/Backend.h"
#include "platform/RealFiles.h"
#include "store/SociProductionStore.h"
#include "store/StoreLocation.h"

namespace lorvane::cli {

namespace {

using Json = nlohmann::ordered_json;

// How long the station waits for hot-plug events before it looks at Ctrl-C and the progress
// line again.
constexpr int kWaitMilliseconds = 250;
// The units `job show` lists.
constexpr std::size_t kShownUnits = 10;

struct Output {
    const CliRequest& request;
    std::ostream& out;
    std::ostream& err;

    bool Json() const { return request.json; }
    // A failure: the message on standard error, or one JSON object with ok false.
    int Fail(const std::string& message, ExitStatus status = ExitStatus::Failure) const {
        if (Json())
            out << nlohmann::ordered_json{{"ok", false}, {"error", message}}.dump() << '\n';
        else
            err << "lorvane-cli: " << message << '\n';
        return ExitCode(status);
    }
};

// A chip's or the system's text (Latin-1) for a text line on a terminal.
std::string Shown(std::string_view latin1) {
    return TerminalSafe(Latin1ToUtf8(latin1));
}

std::unique_ptr<store::SociProductionStore> OpenStore(const ProductionRequest& request,
                                                      std::string& error) {
    const std::optional<store::StoreAddress> address =
        store::ResolveStoreAddress(request.store, error);
    if (!address)
        return nullptr;
    StoreStatus status;
    auto opened = store::SociProductionStore::Open(*address, status);
    if (!opened)
        error = status.message;
    return opened;
}

std::string SerialRange(const Job& job) {
    const SerialPlan& plan = job.plan.serials;
    return Latin1ToUtf8(SerialText(plan, plan.first)) + ".." +
           Latin1ToUtf8(SerialText(plan, plan.last));
}

std::string NextSerial(const Job& job) {
    return job.PlanUsedUp() ? "-" : Latin1ToUtf8(SerialText(job.plan.serials, job.nextNumber));
}

Json CountsJson(const JobCounts& counts) {
    return Json{{"passed", counts.passed},
                {"failed", counts.failed},
                {"spoiled", counts.spoiledSerials},
                {"inProgress", counts.inProgress},
                {"left", counts.left}};
}

std::string CountsText(const JobCounts& counts) {
    std::string text = FormattedText("%zu passed, %zu failed, %zu serials spoiled", counts.passed,
                                     counts.failed, counts.spoiledSerials);
    if (counts.inProgress > 0)
        text += FormattedText(", %zu in progress", counts.inProgress);
    return text + FormattedText(", %llu left", static_cast<unsigned long long>(counts.left));
}

Json JobJson(const Job& job) {
    const SerialPlan& plan = job.plan.serials;
    return Json{{"name", job.plan.name},
                {"chipName", Latin1ToUtf8(job.plan.chipName)},
                {"layout", LayoutName(job.plan.profileLayout)},
                {"serialPrefix", Latin1ToUtf8(plan.prefix)},
                {"serialFirst", plan.first},
                {"serialWidth", plan.width},
                {"serialLast", plan.last},
                {"nextSerial", job.PlanUsedUp() ? Json(nullptr) : Json(NextSerial(job))},
                {"createdAt", job.createdAt},
                {"closedAt", job.Closed() ? Json(job.closedAt) : Json(nullptr)}};
}

Json UnitJson(const UnitRecord& unit, const std::string& jobName) {
    return Json{{"job", jobName},
                {"station", unit.station},
                {"outcome", NameOf(unit.outcome)},
                {"serial", unit.serialNumber ? Json(Latin1ToUtf8(unit.serial)) : Json(nullptr)},
                {"reason", unit.reason},
                {"port", unit.port},
                {"instanceId", unit.instanceId},
                {"chipType", FormattedText("0x%02X", unit.chipType)},
                {"chipName", Latin1ToUtf8(unit.chipName)},
                {"firmware", Latin1ToUtf8(unit.firmware)},
                {"recordBefore", unit.recordBefore},
                {"recordAfter", unit.recordAfter},
                {"startedAt", unit.startedAt},
                {"endedAt", unit.endedAt}};
}

// PASS LN30042 ttyUSB5 QX62 / FAIL - ttyUSB7 QX71 wrong family (job is for QX62)
std::string UnitLine(const UnitRecord& unit) {
    // Appended piece by piece: GCC 12's release build reports a false -Wrestrict error on
    // " " + a temporary.
    std::string line = NameOf(unit.outcome);
    line.append(" ").append(unit.serialNumber ? Shown(unit.serial) : std::string("-"));
    line.append(" ").append(TerminalSafe(unit.port));
    line.append(" ").append(unit.chipName.empty() ? "?" : Shown(unit.chipName));
    if (!unit.reason.empty())
        line.append(" ").append(unit.reason);
    return line;
}

int RunJobCreate(const Output& output, ProductionStore& store) {
    const ProductionRequest& request = output.request.production;
    const FileReadResult file = platform::RealFiles().ReadFile(request.fromFile, kConfigFileLimit);
    if (!file.Read())
        return output.Fail("cannot read the golden profile " + request.fromFile);
    const JobPlanResult planned =
        PlanJob({request.job, file.bytes, request.serialPrefix, request.serialFirst,
                 request.serialWidth, request.serialLast});
    switch (planned.problem) {
        case JobPlanProblem::None:
            break;
        case JobPlanProblem::PrefixNotLatin1:
        case JobPlanProblem::SerialPlan:
            return output.Fail(planned.message, ExitStatus::UsageError);
        case JobPlanProblem::NoChipFamily:
        case JobPlanProblem::ProfileIncomplete:
            return output.Fail(request.fromFile + ": " + planned.message);
    }
    const JobPlan& plan = planned.plan;
    UtcClock clock;
    const StoreStatus created = store.CreateJob(plan, clock.Now());
    if (!created.Ok())
        return output.Fail(created.message);
    const StoreResult<Job> job = store.FindJob(request.job);
    if (!job.Ok())
        return output.Fail(job.status.message);
    if (output.Json()) {
        output.out
            << Json{{"ok", true}, {"store", store.Address()}, {"job", JobJson(job.value)}}.dump()
            << '\n';
    } else {
        output.out << "Created job " << request.job << " for " << Latin1ToUtf8(plan.chipName)
                   << ", serials " << SerialRange(job.value) << " (store " << store.Address()
                   << ")\n";
    }
    return ExitCode(ExitStatus::Success);
}

int RunJobList(const Output& output, ProductionStore& store) {
    const StoreResult<std::vector<Job>> jobs = store.ListJobs();
    if (!jobs.Ok())
        return output.Fail(jobs.status.message);
    Json listed = Json::array();
    for (const Job& job : jobs.value) {
        const StoreResult<JobCounts> counts = store.CountUnits(job);
        if (!counts.Ok())
            return output.Fail(counts.status.message);
        if (output.Json()) {
            Json entry = JobJson(job);
            entry["counts"] = CountsJson(counts.value);
            listed.push_back(entry);
            continue;
        }
        output.out << job.plan.name << "  " << Latin1ToUtf8(job.plan.chipName) << "  "
                   << SerialRange(job) << "  next " << NextSerial(job) << "  "
                   << CountsText(counts.value) << (job.Closed() ? "  closed" : "") << '\n';
    }
    if (output.Json())
        output.out << Json{{"ok", true}, {"store", store.Address()}, {"jobs", listed}}.dump()
                   << '\n';
    else if (jobs.value.empty())
        output.out << "No jobs in " << store.Address() << '\n';
    return ExitCode(ExitStatus::Success);
}

int RunJobShow(const Output& output, ProductionStore& store, const Job& job) {
    const StoreResult<JobCounts> counts = store.CountUnits(job);
    const StoreResult<std::vector<UnitRecord>> units = store.ListUnits(job.id, kShownUnits);
    if (!counts.Ok() || !units.Ok())
        return output.Fail(!counts.Ok() ? counts.status.message : units.status.message);
    if (output.Json()) {
        Json lastUnits = Json::array();
        for (const UnitRecord& unit : units.value)
            lastUnits.push_back(UnitJson(unit, job.plan.name));
        output.out << Json{{"ok", true},
                           {"store", store.Address()},
                           {"job", JobJson(job)},
                           {"counts", CountsJson(counts.value)},
                           {"lastUnits", lastUnits}}
                          .dump()
                   << '\n';
        return ExitCode(ExitStatus::Success);
    }
    output.out << "Job " << job.plan.name << (job.Closed() ? " (closed " + job.closedAt + ")" : "")
               << "\n  family     " << Latin1ToUtf8(job.plan.chipName) << " ("
               << LayoutName(job.plan.profileLayout) << " layout)\n  serials    "
               << SerialRange(job) << "\n  next       " << NextSerial(job) << "\n  units      "
               << CountsText(counts.value) << "\n  created    " << job.createdAt
               << "\n  store      " << store.Address() << '\n';
    if (!units.value.empty())
        output.out << "Last units, newest first:\n";
    for (const UnitRecord& unit : units.value)
        output.out << "  " << unit.startedAt << "  " << unit.station << "  " << UnitLine(unit)
                   << '\n';
    return ExitCode(ExitStatus::Success);
}

int RunJobClose(const Output& output, ProductionStore& store) {
    UtcClock clock;
    const StoreStatus closed = store.CloseJob(output.request.production.job, clock.Now());
    if (!closed.Ok())
        return output.Fail(closed.message);
    if (output.Json())
        output.out << Json{{"ok", true}, {"closed", output.request.production.job}}.dump() << '\n';
    else
        output.out << "Closed job " << output.request.production.job << '\n';
    return ExitCode(ExitStatus::Success);
}

int RunReport(const Output& output, ProductionStore& store, const Job& job) {
    const StoreResult<std::vector<UnitRecord>> units = store.ListUnits(job.id, 0);
    if (!units.Ok())
        return output.Fail(units.status.message);
    const std::optional<std::string>& csvFile = output.request.production.csvFile;
    if (csvFile) {
        if (!platform::RealFiles().ReplaceFile(*csvFile, ReportCsv(job, units.value)))
            return output.Fail("cannot write " + *csvFile);
    }
    if (output.Json()) {
        Json listed = Json::array();
        for (const UnitRecord& unit : units.value)
            listed.push_back(UnitJson(unit, job.plan.name));
        Json report{{"ok", true}, {"job", JobJson(job)}, {"units", listed}};
        if (csvFile)
            report["csv"] = *csvFile;
        output.out << report.dump() << '\n';
    } else if (csvFile) {
        output.out << "Wrote " << units.value.size() << " units of job " << job.plan.name << " to "
                   << *csvFile << '\n';
    } else {
        for (const UnitRecord& unit : units.value)
            output.out << unit.startedAt << "  " << unit.station << "  " << UnitLine(unit) << '\n';
    }
    return ExitCode(ExitStatus::Success);
}

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "station";
    return name;
}

// The station's loop: steps while chips wait, else waits for hot-plug events; stops on Ctrl-C,
// after --count units, at the end of the plan, or when the store fails.
class StationRun {
  public:
    StationRun(const Output& output, ProductionStore& store, ProductionStation& station,
               platform::HotplugMonitor* monitor)
        : output_(output),
          store_(store),
          station_(station),
          monitor_(monitor),
          progress_(!output.Json() && isatty(STDOUT_FILENO) == 1) {}

    int Run() {
        const std::optional<std::size_t> count = output_.request.production.count;
        auto lastRescan = std::chrono::steady_clock::now();
        while (!StopRequested() && !(count && units_ >= *count) && !station_.PlanUsedUp()) {
            const StationStep step = station_.Step();
            if (step.kind == StationStepKind::StoreFailed) {
                storeFailure_ = step.status.message;
                break;
            }
            if (step.kind == StationStepKind::Unit) {
                Report(step.unit);
                continue;
            }
            ShowProgress();
            Wait();
            if (monitor_ == nullptr &&
                std::chrono::steady_clock::now() - lastRescan >= kRescanWithoutMonitor) {
                station_.RequestRescan();
                lastRescan = std::chrono::steady_clock::now();
            }
        }
        return Summary();
    }

  private:
    void Report(const UnitRecord& unit) {
        ++units_;
        ClearProgress();
        if (output_.Json())
            output_.out << UnitJson(unit, station_.CurrentJob().plan.name).dump() << std::endl;
        else
            output_.out << UnitLine(unit) << std::endl;
    }

    void Wait() {
        if (monitor_ == nullptr) {
            poll(nullptr, 0, kWaitMilliseconds);
            return;
        }
        pollfd events{monitor_->FileDescriptor(), POLLIN, 0};
        if (poll(&events, 1, kWaitMilliseconds) > 0) {
            for (const DeviceChangeNotice& notice : monitor_->TakeEvents())
                station_.OnDeviceChange(notice);
        }
    }

    void ShowProgress() {
        if (!progress_)
            return;
        const StationCounts& counts = station_.Counts();
        output_.out << "\r\033[K" << station_.CurrentJob().plan.name << " @ "
                    << station_.StationName() << ": " << counts.passed << " passed, "
                    << counts.failed << " failed, next " << NextSerial(station_.CurrentJob())
                    << " - waiting for a chip (Ctrl-C stops)" << std::flush;
        shown_ = true;
    }
    void ClearProgress() {
        if (shown_)
            output_.out << "\r\033[K";
        shown_ = false;
    }

    int Summary() {
        ClearProgress();
        const StationCounts& run = station_.Counts();
        const StoreResult<Job> job = store_.FindJob(station_.CurrentJob().plan.name);
        const StoreResult<JobCounts> counts =
            job.Ok() ? store_.CountUnits(job.value) : StoreResult<JobCounts>{job.status, {}};
        const bool usedUp = station_.PlanUsedUp();
        if (output_.Json()) {
            Json summary{{"station", station_.StationName()},
                         {"passed", run.passed},
                         {"failed", run.failed},
                         {"planUsedUp", usedUp}};
            if (counts.Ok()) {
                summary["job"] = JobJson(job.value);
                summary["jobCounts"] = CountsJson(counts.value);
            }
            if (!storeFailure_.empty())
                summary["error"] = storeFailure_;
            output_.out << Json{{"ok", Passed()}, {"summary", summary}}.dump() << std::endl;
        } else {
            output_.out << "Station " << station_.StationName() << ": " << run.passed << " passed, "
                        << run.failed << " failed.";
            if (counts.Ok())
                output_.out << " Job " << job.value.plan.name << ": " << CountsText(counts.value)
                            << ", next " << NextSerial(job.value) << ".";
            output_.out << std::endl;
            if (usedUp)
                output_.err << "lorvane-cli: the serial plan of job "
                            << station_.CurrentJob().plan.name << " is used up\n";
            if (!storeFailure_.empty())
                output_.err << "lorvane-cli: " << storeFailure_ << '\n';
        }
        return ExitCode(Passed() ? ExitStatus::Success : ExitStatus::Failure);
    }

    bool Passed() const { return station_.Counts().failed == 0 && storeFailure_.empty(); }

    const Output& output_;
    ProductionStore& store_;
    ProductionStation& station_;
    platform::HotplugMonitor* monitor_;
    bool progress_;
    bool shown_ = false;
    std::size_t units_ = 0;
    std::string storeFailure_;
};

int RunProduce(const Output& output, ProductionStore& store, const Job& job) {
    const ProductionRequest& request = output.request.production;
    if (job.Closed())
        return output.Fail("job " + job.plan.name + " is closed");
    if (job.PlanUsedUp())
        return output.Fail("the serial plan of job " + job.plan.name + " is used up");
    std::string error;
    const std::unique_ptr<platform::Backend> backend =
        platform::CreateBackend(output.request.backend, error);
    if (!backend)
        return output.Fail(error);
    const std::unique_ptr<PortLibrary> library = backend->Host().LoadPortLibrary(error);
    if (!library)
        return output.Fail(error);

    InstallStopRequests();
    UtcClock clock;
    const std::string stationName = request.station.empty() ? HostName() : request.station;
    ProductionStation station(
        StationServices{backend->Candidates(), backend->Ports(), *library, backend->Host().Log(),
                        backend->Host().Waits(), store, clock},
        job, stationName);
    // Started before the chips are listed, so no arrival falls between the two.
    const std::unique_ptr<platform::HotplugMonitor> monitor = backend->CreateHotplugMonitor();
    const StoreResult<StationStart> started = station.Start(request.includePresent);
    if (!started.Ok())
        return output.Fail(started.status.message);

    if (output.Json()) {
        Json present = Json::array();
        for (const PresentChip& chip : started.value.present)
            present.push_back(Json{{"port", chip.port},
                                   {"chipName", Latin1ToUtf8(chip.chipName)},
                                   {"instanceId", chip.instanceId}});
        output.out << Json{{"station", stationName},   {"job", job.plan.name},
                           {"store", store.Address()}, {"spoiled", started.value.spoiled},
                           {"present", present},       {"includePresent", request.includePresent}}
                          .dump()
                   << std::endl;
    } else {
        output.out << "Station " << stationName << " on job " << job.plan.name << " ("
                   << Latin1ToUtf8(job.plan.chipName) << ", next " << NextSerial(job) << ", store "
                   << store.Address() << ")" << std::endl;
        if (started.value.spoiled > 0)
            output.out << "Logged " << started.value.spoiled
                       << " unit(s) that this station's last run left unconfirmed as SPOILED"
                       << std::endl;
        for (const PresentChip& chip : started.value.present)
            output.out << "Present: " << TerminalSafe(chip.port) << " " << Shown(chip.chipName)
                       << (request.includePresent ? "" : " (left alone)") << std::endl;
    }
    StationRun run(output, store, station, monitor.get());
    return run.Run();
}

}  // namespace

int RunProductionCommand(const CliRequest& request, std::ostream& out, std::ostream& err) {
    const Output output{request, out, err};
    std::string error;
    const std::unique_ptr<store::SociProductionStore> store = OpenStore(request.production, error);
    if (!store)
        return output.Fail(error);
    switch (request.production.command) {
        case ProductionCommand::JobCreate:
            return RunJobCreate(output, *store);
        case ProductionCommand::JobList:
            return RunJobList(output, *store);
        case ProductionCommand::JobClose:
            return RunJobClose(output, *store);
        default:
            break;
    }
    const StoreResult<Job> job = store->FindJob(request.production.job);
    if (!job.Ok())
        return output.Fail(job.status.message);
    switch (request.production.command) {
        case ProductionCommand::JobShow:
            return RunJobShow(output, *store, job.value);
        case ProductionCommand::Report:
            return RunReport(output, *store, job.value);
        default:  // ProductionCommand::Produce
            return RunProduce(output, *store, job.value);
    }
}

}  // namespace lorvane::cli
