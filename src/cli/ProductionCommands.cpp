// SPDX-License-Identifier: Apache-2.0
// The job, produce and report commands over the SOCI store and the platform's backend.
#include "cli/ProductionCommands.h"

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/LineProgramRunner.h"
#include "cli/StopRequests.h"
#include "cli/TerminalText.h"
#include "core/form/Messages.h"
#include "core/production/GivenNames.h"
#include "core/production/JobPlanning.h"
#include "core/production/ReportCsv.h"
#include "core/production/StationLoop.h"
#include "core/production/StationNaming.h"
#include "core/production/StationScheduler.h"
#include "core/production/UnitJournal.h"
#include "core/production/UnitReasons.h"
#include "core/profile/ConfigFile.h"
#include "core/text/FormattedText.h"
#include "core/text/Latin1.h"
#include "platform/Backend.h"
#include "platform/RealFiles.h"
#include "platform/StationProcess.h"
#include "platform/StationThreads.h"
#include "platform/SystemMessageLanguage.h"
#include "store/LockedProductionStore.h"
#include "store/SociProductionStore.h"
#include "store/StoreLocation.h"

namespace lorvane::cli {

namespace {

using Json = nlohmann::ordered_json;

// The units `job show` lists.
constexpr std::size_t kShownUnits = 10;

// What the commands of this file share: the parsed request and the two streams they write to. It
// holds references alone, so it must not outlive them; RunProductionCommand keeps one on its stack
// for the whole command and passes it down.
struct Output {
    const CliRequest& request;
    std::ostream& out;
    std::ostream& err;

    // Inside this struct the name Json means this method and hides the file's alias for the JSON
    // type. A JSON value built here needs a braced list handed to a function, as Fail does, or the
    // full type name.
    bool Json() const { return request.json; }
    // A failure: the message on standard error, or one JSON object with ok false.
    int Fail(const std::string& message, ExitStatus status = ExitStatus::Failure) const {
        // With --json a failure goes to standard output, so a program that reads that stream gets
        // an object in either case and can test its ok field. On the text path the message is
        // written as given: making it fit for a terminal is up to the caller.
        if (Json())
            out << JsonText({{"ok", false}, {"error", message}}) << '\n';
        else
            err << "lorvane-cli: " << message << '\n';
        // Returning the status lets a command leave with a single "return output.Fail(...)".
        // Without a second argument that is the plain failure status; a wrong argument or a broken
        // store has to be named by the caller.
        return ExitCode(status);
    }
};

// A chip's or the system's text (Latin-1) for a text line on a terminal.
std::string Shown(std::string_view latin1) {
    // The conversion comes first because the terminal filter is given UTF-8 here as it is in
    // Stored. The two helpers are not interchangeable: a UTF-8 é (bytes C3 A9) passed through this
    // one would be read as two Latin-1 characters and appear as Ã©.
    return TerminalSafe(Latin1ToUtf8(latin1));
}

// A text a person or another program stored (job, station and operator names, reasons, hosts),
// for a text line on a terminal.
std::string Stored(std::string_view utf8) {
    // No conversion here, since these texts are UTF-8 already. Serials, chip names and firmware
    // texts are Latin-1 and belong in Shown.
    return TerminalSafe(utf8);
}

// Takes Latin-1 serials and gives one UTF-8 text for a terminal line. The separator depends on the
// text so far, so LN30001 and LN30002 give "LN30001, LN30002" with nothing before the first, and
// an empty list gives an empty text.
std::string JoinedSerials(const std::vector<std::string>& serials) {
    std::string text;
    for (const std::string& serial : serials)
        text.append(text.empty() ? "" : ", ").append(Shown(serial));
    return text;
}

// How each command opens the store: only `job create` makes one; the commands that only read
// work on a read-only file.
store::StoreOpening OpeningFor(ProductionCommand command) {
    // The default covers close, reopen, release and produce, which write but must find a store
    // that is there: a mistyped --store is then an error and not a new, empty store. A new command
    // that just reads needs its own case, or it is given write access.
    switch (command) {
        case ProductionCommand::JobCreate:
            return store::StoreOpening::CreateWhenMissing;
        case ProductionCommand::JobList:
        case ProductionCommand::JobShow:
        case ProductionCommand::Report:
            return store::StoreOpening::ReadOnly;
        default:
            return store::StoreOpening::Existing;
    }
}

// Works in two steps, first the address and then the opening, and the caller owns the result. A
// null result means that one of them failed, with the reason in error.
std::unique_ptr<store::SociProductionStore> OpenStore(const ProductionRequest& request,
                                                      std::string& error) {
    const store::StoreOpening opening = OpeningFor(request.command);
    // The flag is true for job create alone, in step with the opening mode passed to Open below,
    // so both steps agree on whether a missing store may be made.
    const std::optional<store::StoreAddress> address = store::ResolveStoreAddress(
        request.store, opening == store::StoreOpening::CreateWhenMissing, error);
    if (!address)
        return nullptr;
    StoreStatus status;
    auto opened = store::SociProductionStore::Open(*address, opening, status);
    if (!opened)
        error = status.message;
    return opened;
}

// A failure the store reported: the store's own failures end with 3, its refusals with 1.
int StoreFailure(const Output& output, const StoreStatus& status) {
    // The four problems listed mean that the store itself cannot be used; whatever else a store
    // call reports counts as a refusal of this one request. A new problem of the first kind has to
    // be added here, or scripts would see status 1 for it. RunProduce handles StationRunning
    // before it gets here, because that one ends as a usage error.
    return output.Fail(Stored(status.message),
                       status.problem == StoreProblem::EngineFailed ||
                               status.problem == StoreProblem::NoStore ||
                               status.problem == StoreProblem::NewerSchema ||
                               status.problem == StoreProblem::SchemaOutdated
                           ? ExitStatus::StoreFailed
                           : ExitStatus::Failure);
}

// Who a job's event names: the operator given, else the system's user name.
EventOrigin OriginOf(const ProductionRequest& request, std::string station) {
    // The time is read when this is called, so the origin is built right at the store call it
    // belongs to and not kept for a later one. Commands that act on a job without a station pass
    // an empty station, and EventLine then leaves that part out.
    const std::string who =
        request.operatorName.empty() ? platform::UserName() : request.operatorName;
    return EventOrigin{who, platform::HostName(), std::move(station), UtcClock().Now()};
}

std::string SerialRange(const Job& job) {
    const SerialPlan& plan = job.plan.serials;
    // The two ends are joined as in LN30001..LN30500. For a plan made from a list the ends do not
    // tell how many serials lie between them, so the number of entries is added to the text.
    std::string range =
        Shown(SerialText(plan, plan.first)) + ".." + Shown(SerialText(plan, plan.last));
    if (plan.IsList())
        return MessageText(MessageId::SerialListRange, {range, std::to_string(plan.list.size())});
    return range;
}

std::string NextSerial(const Job& job) {
    // nextNumber is turned into a serial only while the plan still has one to give; a used-up plan
    // shows "-" in its place. JobJson makes the same test itself so that JSON gets null and not
    // the dash.
    return job.PlanUsedUp() ? "-" : Shown(SerialText(job.plan.serials, job.nextNumber));
}

Json CountsJson(const JobCounts& counts) {
    // The keys are what programs read, so they stay the same in all languages. A count of zero is
    // written too, unlike the units in progress in CountsText.
    return Json{{"passed", counts.passed},
                {"failed", counts.failed},
                {"spoiled", counts.spoiledSerials},
                {"inProgress", counts.inProgress},
                {"left", counts.left}};
}

std::string CountsText(const JobCounts& counts) {
    std::string text = MessageText(MessageId::JobCountsText,
                                   {std::to_string(counts.passed), std::to_string(counts.failed),
                                    std::to_string(counts.spoiledSerials)});
    // Units in progress are mentioned only when there are some, so the usual line for a resting
    // job has just passed, failed, spoiled and left. The pieces are joined without a separator
    // here; the message templates have to bring their own.
    if (counts.inProgress > 0)
        text += MessageText(MessageId::JobCountsInProgress, {std::to_string(counts.inProgress)});
    return text + MessageText(MessageId::JobCountsLeft, {std::to_string(counts.left)});
}

Json JobJson(const Job& job) {
    const SerialPlan& plan = job.plan.serials;
    // The chip name and the serial prefix are Latin-1 and are converted, since JSON text is UTF-8
    // and nlohmann's dump throws by default on bytes that are not. What may be absent is written
    // as null and keeps its key, so a reader can tell an open job by closedAt being null.
    return Json{{"name", job.plan.name},
                {"chipName", Latin1ToUtf8(job.plan.chipName)},
                {"layout", LayoutName(job.plan.profileLayout)},
                {"serialPrefix", Latin1ToUtf8(plan.prefix)},
                {"serialFirst", plan.first},
                {"serialWidth", plan.width},
                {"serialLast", plan.last},
                {"serialBase", plan.base},
                {"serialList", plan.IsList()},
                {"nextSerial", job.PlanUsedUp() ? Json(nullptr) : Json(NextSerial(job))},
                {"createdAt", job.createdAt},
                {"closedAt", job.Closed() ? Json(job.closedAt) : Json(nullptr)}};
}

Json UnitJson(const UnitRecord& unit, const std::string& jobName) {
    // The reason appears twice on purpose: reason is the text for people and goes through the
    // selected language, reasonCode is the value as stored, and that is the one for a program to
    // compare. A missing serial is null, and the chip type is hexadecimal text of at least two
    // digits, so 10 becomes "0x0A".
    return Json{{"job", jobName},
                {"station", unit.station},
                {"outcome", NameOf(unit.outcome)},
                {"serial", !unit.serial.empty() ? Json(Latin1ToUtf8(unit.serial)) : Json(nullptr)},
                {"reason", UnitReasonText(unit.reason)},
                {"reasonCode", unit.reason},
                {"port", unit.port},
                {"instanceId", unit.instanceId},
                {"chipType", FormattedText("0x%02X", unit.chipType)},
                {"chipName", Latin1ToUtf8(unit.chipName)},
                {"firmware", Latin1ToUtf8(unit.firmware)},
                {"recordBefore", unit.recordBefore},
                {"recordAfter", unit.recordAfter},
                {"startedAt", unit.startedAt},
                {"endedAt", unit.endedAt},
                {"operator", unit.operatorName},
                {"hookNote", unit.hookNote}};
}

Json EventJson(const JobEvent& event) {
    // The detail is the one Latin-1 text of an event, which is why it alone is converted; who,
    // host and station are UTF-8 and go in as they are. EventLine makes the same split with Shown
    // and Stored.
    return Json{{"event", NameOf(event.kind)},     {"at", event.origin.at},
                {"who", event.origin.who},         {"host", event.origin.host},
                {"station", event.origin.station}, {"detail", Latin1ToUtf8(event.detail)}};
}

// 2026-12-21T10:00:00.000Z  station started  by alice on host-a, station host-a-1: spoiled LN30004
std::string EventLine(const JobEvent& event) {
    // The host is written for each event, while the operator, the station and the detail are left
    // out when empty. A job close, which passes no station, therefore reads like "... by alice on
    // host-a" with no station part.
    std::string line = event.origin.at + "  " + NameOf(event.kind);
    if (!event.origin.who.empty())
        line += MessageText(MessageId::EventBy, {Stored(event.origin.who)});
    line += MessageText(MessageId::EventOn, {Stored(event.origin.host)});
    if (!event.origin.station.empty())
        line += MessageText(MessageId::EventStation, {Stored(event.origin.station)});
    if (!event.detail.empty())
        line += MessageText(MessageId::EventSpoiled, {Shown(event.detail)});
    return line;
}

// PASS LN30042 ttyUSB5 QX62 / FAIL - ttyUSB7 QX71 wrong family (job is for QX62)
std::string UnitLine(const UnitRecord& unit) {
    // Appended piece by piece: GCC 12's release build reports a false -Wrestrict error on
    // " " + a temporary.
    std::string line = NameOf(unit.outcome);
    // Serial and chip name have placeholders so that the fields keep their places: a failed unit
    // with no serial on ttyUSB7 whose chip gave no name reads "FAIL - ttyUSB7 ?". The reason and
    // the note in brackets come last and can be dropped without moving anything.
    line.append(" ").append(!unit.serial.empty() ? Shown(unit.serial) : std::string("-"));
    line.append(" ").append(TerminalSafe(unit.port));
    line.append(" ").append(unit.chipName.empty() ? "?" : Shown(unit.chipName));
    if (!unit.reason.empty())
        line.append(" ").append(Stored(UnitReasonText(unit.reason)));
    if (!unit.hookNote.empty())
        line.append(" (").append(Stored(unit.hookNote)).append(")");
    return line;
}

// Reads the files and checks the whole plan before it asks the store for anything, so a bad
// profile or serial argument leaves no job behind. The store is open by then, and was created if
// it was missing.
int RunJobCreate(const Output& output, ProductionStore& store) {
    const ProductionRequest& request = output.request.production;
    const FileReadResult file = platform::RealFiles().ReadFile(request.fromFile, kConfigFileLimit);
    if (!file.Read())
        return output.Fail(
            MessageText(MessageId::StationCannotReadProfile, {TerminalSafe(request.fromFile)}));
    // The fields are filled by position, so their order has to follow JobRequest. The last one is
    // the serial list, which stays unset for a plan given by prefix, first number and width.
    JobRequest job{request.job,         file.bytes,          request.serialPrefix,
                   request.serialFirst, request.serialWidth, request.serialLast,
                   request.serialBase,  std::nullopt};
    if (request.serialListFile) {
        // A list of the full layout's serials, a line each, and room for CR LF and blank lines.
        constexpr std::size_t kSerialListLimit = 16 * 1024 * 1024;
        // The limit is 16777216 bytes. With serials of eight characters and CR LF a line takes 10
        // bytes, which leaves room for about 1.67 million lines.
        const FileReadResult list =
            platform::RealFiles().ReadFile(*request.serialListFile, kSerialListLimit);
        if (!list.Read())
            return output.Fail(MessageText(MessageId::StationCannotReadSerialList,
                                           {TerminalSafe(*request.serialListFile)}));
        job.serialList = list.bytes;
    }
    // PlanJob judges the profile and the serial arguments together, and what it rejects is
    // something the user typed or supplied, hence the usage status and not the general failure.
    const JobPlanResult planned = PlanJob(job);
    if (planned.problem != JobPlanProblem::None)
        return output.Fail(TerminalSafe(planned.message), ExitStatus::UsageError);
    const JobPlan& plan = planned.plan;
    const StoreStatus created = store.CreateJob(plan, OriginOf(request, {}));
    if (!created.Ok())
        return StoreFailure(output, created);
    // The job is read back so that the output shows it as the store holds it, with its creation
    // time and next serial, which the plan alone does not have. If this read fails the command
    // reports the store's failure although the job has been created.
    const StoreResult<Job> found = store.FindJob(request.job);
    if (!found.Ok())
        return StoreFailure(output, found.status);
    if (output.Json()) {
        output.out << JsonText(
                          {{"ok", true}, {"store", store.Address()}, {"job", JobJson(found.value)}})
                   << '\n';
    } else {
        output.out << MessageText(MessageId::JobCreatedLine,
                                  {Stored(request.job), Shown(plan.chipName),
                                   SerialRange(found.value), store.Address()})
                   << '\n';
    }
    return ExitCode(ExitStatus::Success);
}

int RunJobList(const Output& output, ProductionStore& store) {
    const StoreResult<std::vector<Job>> jobs = store.ListJobs();
    if (!jobs.Ok())
        return StoreFailure(output, jobs.status);
    // Made as an array from the start: a default JSON value is null, and a store without jobs has
    // to give "jobs": [] for readers that loop over it.
    Json listed = Json::array();
    for (const Job& job : jobs.value) {
        // The counts are asked for job by job. In text mode the lines of earlier jobs are already
        // out when a count fails; in JSON mode nothing has been written yet, so the output is the
        // error object alone.
        const StoreResult<JobCounts> counts = store.CountUnits(job);
        if (!counts.Ok())
            return StoreFailure(output, counts.status);
        if (output.Json()) {
            Json entry = JobJson(job);
            entry["counts"] = CountsJson(counts.value);
            listed.push_back(entry);
            continue;
        }
        output.out << MessageText(MessageId::JobListLine,
                                  {Stored(job.plan.name), Shown(job.plan.chipName),
                                   SerialRange(job), NextSerial(job), CountsText(counts.value)})
                   << (job.Closed() ? MessageTemplate(MessageId::JobListClosed) : "") << '\n';
    }
    // JSON is written once, after the last job, as a single object. In text mode the lines are out
    // already, and what remains is to say that the store is empty, so that no output is not
    // mistaken for a fault.
    if (output.Json())
        output.out << JsonText({{"ok", true}, {"store", store.Address()}, {"jobs", listed}})
                   << '\n';
    else if (jobs.value.empty())
        output.out << MessageText(MessageId::NoJobsIn, {store.Address()}) << '\n';
    return ExitCode(ExitStatus::Success);
}

int RunJobShow(const Output& output, ProductionStore& store, const Job& job) {
    const StoreResult<JobCounts> counts = store.CountUnits(job);
    const StoreResult<std::vector<UnitRecord>> units = store.ListUnits(job.id, kShownUnits);
    // Both answers are checked before the first character is written, so a failure never follows
    // half a description. When both failed, the status of the counts is the one reported.
    if (!counts.Ok() || !units.Ok())
        return StoreFailure(output, !counts.Ok() ? counts.status : units.status);
    if (output.Json()) {
        Json lastUnits = Json::array();
        for (const UnitRecord& unit : units.value)
            lastUnits.push_back(UnitJson(unit, job.plan.name));
        output.out << JsonText({{"ok", true},
                                {"store", store.Address()},
                                {"job", JobJson(job)},
                                {"counts", CountsJson(counts.value)},
                                {"lastUnits", lastUnits}})
                   << '\n';
        return ExitCode(ExitStatus::Success);
    }
    // An open job puts an empty text in this place of the message, so one template serves both
    // open and closed jobs.
    const std::string closed =
        job.Closed() ? MessageText(MessageId::JobShowClosed, {Stored(job.closedAt)}) : "";
    output.out << MessageText(
                      MessageId::JobShowText,
                      {Stored(job.plan.name), closed, Shown(job.plan.chipName),
                       LayoutName(job.plan.profileLayout), SerialRange(job), NextSerial(job),
                       CountsText(counts.value), Stored(job.createdAt), store.Address()})
               << '\n';
    if (!units.value.empty())
        output.out << MessageTemplate(MessageId::JobShowLastUnits) << '\n';
    for (const UnitRecord& unit : units.value)
        output.out << "  " << Stored(unit.startedAt) << "  " << Stored(unit.station) << "  "
                   << UnitLine(unit) << '\n';
    return ExitCode(ExitStatus::Success);
}

// job close and job reopen.
int RunJobOpenOrClose(const Output& output, ProductionStore& store, bool close) {
    const ProductionRequest& request = output.request.production;
    const EventOrigin origin = OriginOf(request, {});
    // The job is named and not looked up first, so a name the store does not know comes back as a
    // refusal in the status, which StoreFailure turns into the message and exit status.
    const StoreStatus changed =
        close ? store.CloseJob(request.job, origin) : store.ReopenJob(request.job, origin);
    if (!changed.Ok())
        return StoreFailure(output, changed);
    // The key itself says what was done: closing job A gives {"ok": true, "closed": "A"},
    // reopening it gives "reopened" in the same place.
    if (output.Json())
        output.out << JsonText({{"ok", true}, {close ? "closed" : "reopened", request.job}})
                   << '\n';
    else
        output.out << MessageText(close ? MessageId::JobClosedLine : MessageId::JobReopenedLine,
                                  {Stored(request.job)})
                   << '\n';
    return ExitCode(ExitStatus::Success);
}

int RunJobRelease(const Output& output, ProductionStore& store, const Job& job) {
    const ProductionRequest& request = output.request.production;
    // Gives up the units the named station left unfinished in this job and takes back their
    // serials for the message. The reason is stored as a code and not as text, so that later
    // readers get it in their own language through UnitReasonText.
    const StoreResult<SpoiledUnits> released = store.ReleaseStation(
        job.id, request.station, UnitReasonCode(UnitFailure::Released), OriginOf(request, {}));
    if (!released.Ok())
        return StoreFailure(output, released.status);
    const std::vector<std::string>& serials = released.value.serials;
    if (output.Json()) {
        Json listed = Json::array();
        for (const std::string& serial : serials)
            listed.push_back(Latin1ToUtf8(serial));
        output.out << JsonText({{"ok", true}, {"station", request.station}, {"spoiled", listed}})
                   << '\n';
    } else if (serials.empty()) {
        // A station that left nothing behind is not an error: the command still ends with success,
        // so a script can release a station without looking first. In JSON the same case is an
        // empty spoiled array.
        output.out << MessageText(MessageId::ReleaseLeftNothing,
                                  {Stored(request.station), Stored(job.plan.name)})
                   << '\n';
    } else {
        output.out << MessageText(MessageId::ReleaseLogged,
                                  {Stored(request.station), Stored(job.plan.name),
                                   std::to_string(serials.size()), JoinedSerials(serials)})
                   << '\n';
    }
    return ExitCode(ExitStatus::Success);
}

int RunReport(const Output& output, ProductionStore& store, const Job& job) {
    // The report wants the job's units without the cut at ten that job show makes, so it passes 0
    // in place of that limit.
    const StoreResult<std::vector<UnitRecord>> units = store.ListUnits(job.id, 0);
    if (!units.Ok())
        return StoreFailure(output, units.status);
    const StoreResult<std::vector<JobEvent>> events = store.ListEvents(job.id);
    if (!events.Ok())
        return StoreFailure(output, events.status);
    const std::optional<std::string>& csvFile = output.request.production.csvFile;
    // "-" is standard output, as for other tools: the CSV alone, so that it can be piped.
    if (csvFile && *csvFile == "-") {
        // The CSV and the JSON object would share standard output and neither could be parsed, so
        // the pair is refused before anything is written. With a file name the two can be
        // combined: the CSV goes to the file and the JSON to standard output.
        if (output.Json())
            return output.Fail(MessageText(MessageId::CliDashAndJson, {"--csv"}));
        output.out << ReportCsv(job, units.value);
        return ExitCode(ExitStatus::Success);
    }
    if (csvFile) {
        // The file is written before any report output, so the line or the csv key that names it
        // appears only after the write succeeded. The CSV is made from the units; the events are
        // shown in the other two forms.
        if (!platform::RealFiles().ReplaceFile(*csvFile, ReportCsv(job, units.value)))
            return output.Fail(MessageText(MessageId::ReportCannotWrite, {*csvFile}));
    }
    // The three forms exclude each other: JSON has the full report even when a file was written, a
    // file alone gives one line of confirmation, and with neither the units and events are listed
    // as text.
    if (output.Json()) {
        Json listed = Json::array();
        for (const UnitRecord& unit : units.value)
            listed.push_back(UnitJson(unit, job.plan.name));
        Json eventList = Json::array();
        for (const JobEvent& event : events.value)
            eventList.push_back(EventJson(event));
        Json report{{"ok", true}, {"job", JobJson(job)}, {"units", listed}, {"events", eventList}};
        if (csvFile)
            report["csv"] = *csvFile;
        output.out << JsonText(report) << '\n';
    } else if (csvFile) {
        output.out << MessageText(MessageId::ReportWritten,
                                  {std::to_string(units.value.size()), Stored(job.plan.name),
                                   TerminalSafe(*csvFile)})
                   << '\n';
    } else {
        for (const UnitRecord& unit : units.value)
            output.out << Stored(unit.startedAt) << "  " << Stored(unit.station) << "  "
                       << UnitLine(unit) << '\n';
        if (!events.value.empty())
            output.out << MessageTemplate(MessageId::ReportEvents) << '\n';
        for (const JobEvent& event : events.value)
            output.out << "  " << EventLine(event) << '\n';
    }
    return ExitCode(ExitStatus::Success);
}

// What lorvane-cli shows of the station's loop (StationLoop.h): a line a unit, the progress line
// while it waits, the outage and the journal, and the stop summary with its exit status.
class StationRun : public StationObserver {
  public:
    // Everything passed in is kept by reference or pointer and stays owned by RunProduce. Whether
    // a progress line is drawn is settled here for the whole run, and JSON output rules it out
    // because the line consists of terminal control codes and partial text.
    StationRun(const Output& output, ProductionStore& store, StationScheduler& station,
               const UnitServices& units, platform::HotplugMonitor* monitor, UnitJournal& journal)
        : output_(output),
          store_(store),
          station_(station),
          units_(units),
          journal_(journal),
          threads_(monitor),
          progress_(!output.Json() && platform::StandardOutputShowsProgressLine()) {}

    // Runs the loop to its end, with this object as the observer that the loop reports to. How the
    // loop ended has to be copied into the members before Summary, because both the summary and
    // the exit status are worked out from them.
    int Run() {
        StationLoop loop(station_, store_, units_, journal_, threads_, *this, StopRequested,
                         StationLoopOptions{output_.request.production.count, nullptr});
        const StationLoopEnd end = loop.Run();
        storeFailure_ = end.storeFailure;
        pending_ = end.logPending;
        return Summary();
    }

  private:
    void Waiting() override { ShowProgress(); }
    // The result is not const here, unlike in the two callbacks below: Report writes the note of
    // the line's program into the unit before it is shown.
    void UnitLogged(UnitResult& result) override { Report(result.unit); }
    void AlreadyProgrammed(const UnitResult& result) override {
        ReportAlreadyProgrammed(result.unit);
    }
    void LogPending(const UnitResult& result) override { KeepPending(result.unit); }
    void StoreUnreachable(const StoreStatus& failure) override {
        ClearProgress();
        output_.err << "lorvane-cli: "
                    << MessageText(MessageId::StationStoreUnreachable, {Stored(failure.message)})
                    << std::endl;
    }
    void StoreBack(const JournalReplay& replay) override {
        output_.err << "lorvane-cli: " << MessageTemplate(MessageId::StationStoreBack) << std::endl;
        ReportReplay(replay);
    }

    void Report(UnitRecord& unit) {
        // The line's program runs first because it fills hookNote, which both output forms print.
        // The progress line is cleared just before the output, so it stays visible while that
        // program works.
        RunLineEquipment(unit);
        Count(unit);
        ClearProgress();
        // dump without an indent puts the object on one line, and endl flushes it, so a program
        // reading the pipe can take each unit line by line as soon as it ends.
        if (output_.Json())
            output_.out << UnitJson(unit, station_.CurrentJob().plan.name).dump() << std::endl;
        else
            output_.out << UnitLine(unit) << std::endl;
    }

    // already programmed: LN30001 ttyUSB5 QX62
    void ReportAlreadyProgrammed(const UnitRecord& unit) {
        ClearProgress();
        // The key alreadyProgrammed marks this object off from a unit's, which has outcome
        // instead. Such a chip was not programmed in this run, so it is neither added to the
        // spoiled serials nor handed to the line's program.
        if (output_.Json())
            output_.out << Json{{"alreadyProgrammed", Latin1ToUtf8(unit.serial)},
                                {"port", unit.port},
                                {"chipName", Latin1ToUtf8(unit.chipName)}}
                               .dump()
                        << std::endl;
        else
            output_.out << MessageText(
                               MessageId::StationAlreadyProgrammed,
                               {Shown(unit.serial), TerminalSafe(unit.port), Shown(unit.chipName)})
                        << std::endl;
    }

    void Count(const UnitRecord& unit) {
        // A serial is lost only if the unit had taken one. A failure with LN30004 adds that
        // serial, while a chip refused before it got a number, shown as "FAIL -", adds nothing.
        if (unit.outcome != UnitOutcome::Pass && unit.serialNumber)
            spoiled_.push_back(unit.serial);
    }

    // A unit that ended while the store was unreachable, kept in the journal until the store
    // takes it: shown as it ended with its log pending. The chip holds the serial.
    void KeepPending(const UnitRecord& unit) {
        ClearProgress();
        if (output_.Json()) {
            // The line has the same fields as a logged unit plus logPending. Count is not called
            // yet: ReportReplay does that when the store has taken the unit, and counting here as
            // well would list a spoiled serial twice.
            Json line = UnitJson(unit, station_.CurrentJob().plan.name);
            line["logPending"] = true;
            output_.out << line.dump() << std::endl;
        } else {
            output_.out << MessageText(MessageId::StationLogPending, {UnitLine(unit)}) << std::endl;
        }
    }

    void ReportReplay(const JournalReplay& replay) {
        // These units were shown as pending when they ended, and now that they are in the store
        // they are counted and shown again as logged. The refused ones are named on standard error
        // and not counted here.
        for (const UnitRecord& unit : replay.stored) {
            Count(unit);
            output_.out << MessageText(MessageId::StationLoggedFromJournal, {UnitLine(unit)})
                        << std::endl;
        }
        for (const UnitRecord& unit : replay.refused) {
            output_.err << "lorvane-cli: "
                        << MessageText(MessageId::StationSpoiledMeanwhile, {Shown(unit.serial)})
                        << std::endl;
        }
    }

    // The line's program for the unit's outcome; its failure is noted with the unit and shown,
    // and the outcome stays.
    void RunLineEquipment(UnitRecord& unit) {
        const ProductionRequest& request = output_.request.production;
        // A passed check counts as a pass for the line, so --on-pass also works with
        // --verify-only. Any outcome other than these two runs the --on-fail program.
        const LineProgram& program =
            unit.outcome == UnitOutcome::Pass || unit.outcome == UnitOutcome::CheckPass
                ? request.onPass
                : request.onFail;
        // Without a program for this outcome the unit keeps its note as it is and the store is not
        // touched.
        if (program.empty())
            return;
        unit.hookNote =
            RunLineProgram(program, UnitEnvironment(unit, station_.CurrentJob().plan.name));
        // An empty note means there is nothing to record. The unit was logged before this point,
        // so a note needs a second write to the store.
        if (!unit.hookNote.empty())
            store_.NoteHook(unit);
    }

    void ShowProgress() {
        if (!progress_)
            return;
        const StationCounts& counts = station_.Counts();
        // The carriage return goes back to the start of the line and the escape sequence erases it
        // to its end; without that, a shorter text would leave the tail of the longer one before
        // it. There is no newline, so the text has to be flushed to appear at all.
        output_.out << "\r\033[K"
                    << MessageText(
                           MessageId::StationProgress,
                           {Stored(station_.CurrentJob().plan.name), Stored(station_.StationName()),
                            std::to_string(counts.passed), std::to_string(counts.failed),
                            NextSerial(station_.CurrentJob())})
                    << std::flush;
        // Remembers that the cursor stands at the end of an unfinished line, which ClearProgress
        // has to wipe before other text is written there.
        shown_ = true;
    }
    void ClearProgress() {
        // With no progress line drawn this writes nothing, so redirected and JSON output stay free
        // of escape sequences and callers need not ask first.
        if (shown_)
            output_.out << "\r\033[K";
        shown_ = false;
    }

    int Summary() {
        ClearProgress();
        const StationCounts& run = station_.Counts();
        // The job is read again because the run has used up serials since it was loaded, and other
        // stations may have worked on the same job. The station's own counts cover just this run;
        // the job's counts cover all of it.
        const StoreResult<Job> job = store_.FindJob(station_.CurrentJob().plan.name);
        // When the job could not be read, its status is carried over into the counts. One test of
        // counts.Ok() below then answers for both reads, and job.value is used only behind that
        // test.
        const StoreResult<JobCounts> counts =
            job.Ok() ? store_.CountUnits(job.value) : StoreResult<JobCounts>{job.status, {}};
        const bool usedUp = station_.PlanUsedUp();
        if (output_.Json()) {
            Json spoiled = Json::array();
            for (const std::string& serial : spoiled_)
                spoiled.push_back(Latin1ToUtf8(serial));
            Json summary{{"station", station_.StationName()},
                         {"passed", run.passed},
                         {"failed", run.failed},
                         {"spoiledSerials", spoiled},
                         {"logPending", pending_},
                         {"planUsedUp", usedUp}};
            if (counts.Ok()) {
                summary["job"] = JobJson(job.value);
                summary["jobCounts"] = CountsJson(counts.value);
            }
            // The error key is there only when the store failed. A run that merely had failed
            // units has ok false without it, and the number in failed tells why.
            if (!storeFailure_.empty())
                summary["error"] = storeFailure_;
            // The ok field and the returned exit code come from the same Status(), so they cannot
            // disagree: one failed unit gives ok false and exit status 1.
            output_.out
                << Json{{"ok", Status() == ExitStatus::Success}, {"summary", summary}}.dump()
                << std::endl;
        } else {
            // The text summary is built up on one line of standard output, with the spoiled
            // serials and the job's state added when there are any to show. Remarks on a used-up
            // plan or a store failure go to standard error, apart from the result.
            output_.out << MessageText(MessageId::StationSummary,
                                       {Stored(station_.StationName()), std::to_string(run.passed),
                                        std::to_string(run.failed)});
            if (!spoiled_.empty())
                output_.out << MessageText(MessageId::StationSummarySpoiled,
                                           {JoinedSerials(spoiled_)});
            if (counts.Ok())
                output_.out << MessageText(
                    MessageId::StationSummaryJob,
                    {Stored(job.value.plan.name), CountsText(counts.value), NextSerial(job.value)});
            output_.out << std::endl;
            if (usedUp)
                output_.err << "lorvane-cli: "
                            << MessageText(MessageId::StationPlanUsedUp,
                                           {Stored(station_.CurrentJob().plan.name)})
                            << '\n';
            if (!storeFailure_.empty())
                output_.err << "lorvane-cli: " << Stored(storeFailure_) << '\n';
        }
        return ExitCode(Status());
    }

    // 3 when the store failed, 1 when a unit failed, else 0 (the operator's stop included).
    ExitStatus Status() const {
        // Tested first, so a run with two failed units and a store failure ends with 3: whoever
        // reads the status learns that the records may be incomplete.
        if (!storeFailure_.empty())
            return ExitStatus::StoreFailed;
        // Using up the serial plan is a normal end and does not change the status, although
        // starting another run on such a job is refused in RunProduce.
        return station_.Counts().failed == 0 ? ExitStatus::Success : ExitStatus::Failure;
    }

    // None of these is owned. RunProduce declares them before the run, so they are still there
    // when threads_ waits for its units on destruction.
    const Output& output_;
    ProductionStore& store_;
    StationScheduler& station_;
    const UnitServices& units_;
    UnitJournal& journal_;
    // Declared after everything its units use, so that it waits for them first.
    platform::StationThreads threads_;
    // The members from here on are destroyed before threads_ has waited for its units, so nothing
    // that a running unit uses may be placed below it.
    bool progress_;
    bool shown_ = false;
    // The units shown as ended whose log waits in the journal.
    std::size_t pending_ = 0;
    // The serials this run took whose units did not pass (Latin-1).
    std::vector<std::string> spoiled_;
    // Empty means that the store did not fail. Status and Summary both test it that way, so a
    // failure needs a text that is not empty.
    std::string storeFailure_;
};

int RunProduce(const Output& output, ProductionStore& store, const Job& job) {
    const ProductionRequest& request = output.request.production;
    // Closed and used-up jobs are turned away before a backend is loaded or a station entered in
    // the store, so these refusals leave no trace.
    if (job.Closed())
        return output.Fail(MessageText(MessageId::StationJobClosed, {Stored(job.plan.name)}));
    if (job.PlanUsedUp())
        return output.Fail(MessageText(MessageId::StationPlanUsedUp, {Stored(job.plan.name)}));
    // Both names are optional and an empty one means the default, so only given names are checked.
    // The message id travels with each name so that the complaint can say which of the two is
    // wrong.
    for (const auto& [what, name] :
         {std::pair{MessageId::GivenStationName, request.station},
          std::pair{MessageId::GivenOperatorName, request.operatorName}}) {
        if (name.empty())
            continue;
        if (const std::optional<std::string> problem = GivenNameProblem(what, name))
            return output.Fail(TerminalSafe(*problem), ExitStatus::UsageError);
    }
    std::string error;
    // Declared before the library, the services and the monitor obtained from it. Locals are
    // destroyed in reverse order, so the backend outlives them, and that order has to be kept.
    const std::unique_ptr<platform::Backend> backend =
        platform::CreateBackend(output.request.backend, error);
    if (!backend)
        return output.Fail(error);
    const std::unique_ptr<PortLibrary> library = backend->Host().LoadPortLibrary(error);
    if (!library)
        return output.Fail(error);

    // The units' reasons in the user's language.
    SelectLanguage(platform::ChosenLanguage(output.request.language, backend->Host()));

    // From here on a stop request is something the loop asks about through StopRequested, so a
    // stopped run still ends by way of Summary, with its counts and exit status, and not in the
    // middle of a unit's output.
    InstallStopRequests();
    UtcClock clock;
    // The units' workers and the scheduler share one connection.
    store::LockedProductionStore shared(store);
    // The services get the locked store and not the plain one. The units run at the same time over
    // a single connection, and handing out store here would let their calls bypass the lock.
    const StationServices services{
        backend->Candidates(),   backend->Ports(), *library, backend->Host().Log(),
        backend->Host().Waits(), shared,           clock};
    const std::string host = platform::HostName();
    // Started before the chips are listed, so no arrival falls between the two.
    const std::unique_ptr<platform::HotplugMonitor> monitor = backend->CreateHotplugMonitor();
    // What each name's last run could not log is stored before the name's units are spoiled.
    const auto storeJournal = [&](const std::string& name) {
        // The file belongs to one station name and the journal is tied to this store's address, so
        // a fresh one is opened for the name being tried. The plain store will do here, since
        // StationRun and the threads its units run on are built later.
        UnitJournal journal(platform::RealFiles(), platform::StationJournalFile(name),
                            store.Address());
        const JournalReplay replay = journal.StoreWaiting(store);
        for (const UnitRecord& unit : replay.stored)
            output.out << MessageText(MessageId::StationLoggedFromJournal, {UnitLine(unit)})
                       << std::endl;
    };
    // Chooses the station's name, enters the station in the store and takes stock of the chips
    // already present. An empty request.station leaves the name to be made from the host and a
    // number. storeJournal is passed in because the name it needs is not known before this call.
    LaunchedStation launched =
        StartStationNamed(services,
                          StationLaunch{job, request.station, host, platform::CurrentProcessId(),
                                        request.operatorName, request.includePresent,
                                        request.reprogram, request.verifyOnly, request.jobs},
                          platform::ProcessRuns, storeJournal);
    const StoreResult<StationStart>& started = launched.started;
    // launched stays the owner until this function returns. After a failed start there may be no
    // scheduler, so the pointer is not followed until both checks below have passed.
    StationScheduler* const station = launched.scheduler.get();
    // Has to come before the general check, which would end this case with status 1. The user
    // named a station that is already running, so it counts as a usage error.
    if (started.status.problem == StoreProblem::StationRunning)
        return output.Fail(Stored(started.status.message), ExitStatus::UsageError);
    if (!started.Ok())
        return StoreFailure(output, started.status);
    const std::string& stationName = station->StationName();
    const std::vector<std::string>& spoiled = started.value.spoiled.serials;

    // Under --json a run writes a series of one-line objects: this one for the start, then one for
    // each unit as it ends, and the summary last. The start object can be told by its present key.
    if (output.Json()) {
        Json present = Json::array();
        for (const PresentChip& chip : started.value.present)
            present.push_back(Json{{"port", chip.port},
                                   {"chipName", Latin1ToUtf8(chip.chipName)},
                                   {"instanceId", chip.instanceId}});
        Json spoiledList = Json::array();
        for (const std::string& serial : spoiled)
            spoiledList.push_back(Latin1ToUtf8(serial));
        output.out << Json{{"station", stationName},    {"job", job.plan.name},
                           {"store", store.Address()},  {"operator", request.operatorName},
                           {"spoiled", spoiled.size()}, {"spoiledSerials", spoiledList},
                           {"present", present},        {"includePresent", request.includePresent}}
                          .dump()
                   << std::endl;
    } else {
        output.out << MessageText(MessageId::StationStartLine,
                                  {Stored(stationName), Stored(job.plan.name),
                                   Shown(job.plan.chipName), NextSerial(job), store.Address()})
                   << std::endl;
        if (!spoiled.empty())
            output.out << MessageText(MessageId::StationStartSpoiled,
                                      {std::to_string(spoiled.size()), JoinedSerials(spoiled)})
                       << std::endl;
        // The same chips are listed either way; the wording tells whether --include-present makes
        // them part of the run or they are left alone.
        for (const PresentChip& chip : started.value.present)
            output.out << MessageText(request.includePresent ? MessageId::StationPresent
                                                             : MessageId::StationPresentLeftAlone,
                                      {TerminalSafe(chip.port), Shown(chip.chipName)})
                       << std::endl;
    }
    // A second journal, now for the name the station really got, which is fixed only after the
    // start. This one serves the whole run and takes the units that end while the store cannot be
    // reached.
    UnitJournal journal(platform::RealFiles(), platform::StationJournalFile(stationName),
                        store.Address());
    const UnitServices units = services.ForUnits();
    // Declared last and so destroyed first: its threads finish their units while the journal, the
    // scheduler, the monitor and the locked store still exist.
    StationRun run(output, shared, *station, units, monitor.get(), journal);
    return run.Run();
}

}  // namespace

// The way in for all production commands: opens the store in the mode the command needs, loads the
// job where one is needed, runs the command and returns the process's exit code. The store is
// closed on return, after the command has finished with it.
int RunProductionCommand(const CliRequest& request, std::ostream& out, std::ostream& err) {
    // On Linux this runs in the production module, which holds a core of its own: its texts take
    // the language by the program's rule (--lang, else the system's).
    SelectLanguage(request.language.value_or(platform::SystemMessageLanguage()));
    const Output output{request, out, err};
    std::string error;
    const std::unique_ptr<store::SociProductionStore> store = OpenStore(request.production, error);
    // OpenStore passes back a text and no status, so a failure to open ends with the store's exit
    // status whatever the cause, a bad --store address included.
    if (!store)
        return output.Fail(TerminalSafe(error), ExitStatus::StoreFailed);
    // These four manage without a loaded job: create has none yet, list takes them all, and close
    // and reopen hand the name to the store. They have to return here, because what follows looks
    // the job up and would refuse a name that job create is about to add.
    switch (request.production.command) {
        case ProductionCommand::JobCreate:
            return RunJobCreate(output, *store);
        case ProductionCommand::JobList:
            return RunJobList(output, *store);
        case ProductionCommand::JobClose:
            return RunJobOpenOrClose(output, *store, true);
        case ProductionCommand::JobReopen:
            return RunJobOpenOrClose(output, *store, false);
        default:
            break;
    }
    // The one lookup for show, release, report and produce, so an unknown name is refused in the
    // same way for all four and they can rely on a valid job.
    const StoreResult<Job> job = store->FindJob(request.production.job);
    if (!job.Ok())
        return StoreFailure(output, job.status);
    switch (request.production.command) {
        case ProductionCommand::JobShow:
            return RunJobShow(output, *store, job.value);
        case ProductionCommand::JobRelease:
            return RunJobRelease(output, *store, job.value);
        case ProductionCommand::Report:
            return RunReport(output, *store, job.value);
        // The default starts production, so a command added to the enum needs its own case in one
        // of the two switches, or it would end up programming chips.
        default:  // ProductionCommand::Produce
            return RunProduce(output, *store, job.value);
    }
}

}  // namespace lorvane::cli
