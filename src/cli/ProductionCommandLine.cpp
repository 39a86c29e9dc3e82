// SPDX-License-Identifier: Apache-2.0
// Declaring the production commands with CLI11.
#include "cli/ProductionCommandLine.h"

#include <utility>

#include <CLI/CLI.hpp>

namespace lorvane::cli {

namespace {

void AddStoreOption(CLI::App& command, ProductionRequest& request) {
    command
        .add_option("--store", request.store,
                    "the job store: a SQLite file, or postgresql://[user@]host[:port]/database "
                    "for several stations (password from PGPASSWORD or ~/.pgpass); default "
                    "$XDG_DATA_HOME/lorvane/production.db")
        ->type_name("FILE|URL");
}

void AddJobName(CLI::App& command, ProductionRequest& request) {
    command.add_option("NAME", request.job, "the job's name")->required();
}

void AddOperatorOption(CLI::App& command, ProductionRequest& request) {
    command
        .add_option("--operator", request.operatorName,
                    "who runs the station or changes the job, stored with every unit and event")
        ->type_name("NAME");
}

// job create|list|show|close and their options.
void AddJobSubcommands(CLI::App& job, ProductionRequest& request, ProductionSubcommands& commands) {
    commands.jobCreate = job.add_subcommand(
        "create", "create a job from a .cfg file (taken as it is now) and a serial plan");
    AddJobName(*commands.jobCreate, request);
    commands.jobCreate
        ->add_option("--from", request.fromFile, "the golden profile, saved by `save` or Save")
        ->type_name("FILE.cfg")
        ->required();
    CLI::Option* prefix = commands.jobCreate->add_option(
        "--serial-prefix", request.serialPrefix,
        "the fixed start of every serial: printable ASCII without , \" and ; (e.g. LN3)");
    prefix->type_name("TEXT");
    CLI::Option* first = commands.jobCreate->add_option("--serial-first", request.serialFirst,
                                                        "the first counter value");
    first->type_name("N");
    CLI::Option* width = commands.jobCreate->add_option(
        "--serial-width", request.serialWidth,
        "the counter's digits, zero-padded (LN3 + width 4: LN30000..LN39999)");
    width->type_name("W");
    CLI::Option* last = commands.jobCreate->add_option(
        "--serial-last", request.serialLast,
        "the last counter value (default: the largest of the width)");
    last->type_name("N");
    CLI::Option* base =
        commands.jobCreate
            ->add_option("--serial-base", request.serialBase,
                         "the counter's base: 10 (decimal, default) or 16 (hexadecimal, upper-case "
                         "digits; give --serial-first and --serial-last as 0x...)")
            ->check(CLI::IsMember({10, 16}));
    base->type_name("10|16");
    CLI::Option* list = commands.jobCreate->add_option(
        "--serial-list", request.serialListFile,
        "a customer's serials, one a line, handed out in that order (instead of a counter)");
    list->type_name("FILE");
    for (CLI::Option* counter : {prefix, first, width, last, base})
        list->excludes(counter);
    commands.jobCreate->callback([=] {
        if (list->count() == 0 &&
            (prefix->count() == 0 || first->count() == 0 || width->count() == 0))
            throw CLI::RequiredError(
                "--serial-prefix, --serial-first and --serial-width (or --serial-list)");
    });

    commands.jobList = job.add_subcommand("list", "list the store's jobs");
    commands.jobShow =
        job.add_subcommand("show", "a job's plan, counts, next serial and last units");
    AddJobName(*commands.jobShow, request);
    commands.jobClose = job.add_subcommand("close", "close a job: it hands out no more serials");
    AddJobName(*commands.jobClose, request);
    commands.jobReopen =
        job.add_subcommand("reopen", "reopen a closed job: it hands out serials again");
    AddJobName(*commands.jobReopen, request);
    commands.jobRelease = job.add_subcommand(
        "release", "spoil the unconfirmed units of a station that will not run again");
    AddJobName(*commands.jobRelease, request);
    commands.jobRelease->add_option("--station", request.station, "the station's name")
        ->type_name("NAME")
        ->required();

    for (CLI::App* command : {commands.jobCreate, commands.jobList, commands.jobShow,
                              commands.jobClose, commands.jobReopen, commands.jobRelease})
        AddStoreOption(*command, request);
    for (CLI::App* command :
         {commands.jobCreate, commands.jobClose, commands.jobReopen, commands.jobRelease})
        AddOperatorOption(*command, request);
}

void AddProduceOptions(CLI::App& produce, ProductionRequest& request) {
    AddJobName(produce, request);
    produce
        .add_option("--station", request.station,
                    "this station's name (default: the host name and the first free number)")
        ->type_name("NAME");
    AddOperatorOption(produce, request);
    CLI::Option* verifyOnly = produce.add_flag(
        "--verify-only", request.verifyOnly,
        "check each chip against the golden profile and the job's passed serials without "
        "writing it, and log the check (CHECK-PASS, CHECK-FAIL)");
    produce
        .add_flag("--reprogram", request.reprogram,
                  "give a new serial even to a chip that already holds the job's profile and a "
                  "serial the job passed (else it is reported \"already programmed\")")
        ->excludes(verifyOnly);
    // Each takes the words up to the next option: arguments that begin with "-" go in a script.
    produce
        .add_option("--on-pass", request.onPass,
                    "run PROGRAM with ARGs (no shell) for each passed unit, its fields in "
                    "LORVANE_SERIAL, LORVANE_JOB, LORVANE_STATION, LORVANE_PORT, LORVANE_CHIP, "
                    "LORVANE_OPERATOR, LORVANE_OUTCOME, LORVANE_REASON")
        ->type_name("PROGRAM [ARG...]")
        ->expected(1, -1);
    produce
        .add_option("--on-fail", request.onFail,
                    "the same for each failed unit; a program's failure never changes the outcome")
        ->type_name("PROGRAM [ARG...]")
        ->expected(1, -1);
    produce.add_option("--count", request.count, "stop after N units")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    produce
        .add_option("--jobs", request.jobs, "work at most N chips at once (default: all present)")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    produce.add_flag("--include-present", request.includePresent,
                     "also program the chips present at start (else left alone)");
    AddStoreOption(produce, request);
}

void AddReportOptions(CLI::App& report, ProductionRequest& request) {
    AddJobName(report, request);
    report.add_option("--csv", request.csvFile, "write the units to FILE as CSV")
        ->type_name("FILE");
    AddStoreOption(report, request);
}

}  // namespace

ProductionSubcommands AddProductionCommands(CLI::App& app, ProductionRequest& request,
                                            std::string_view commandWord, bool everyCommand) {
    ProductionSubcommands commands;
    const auto declare = [&](const char* name, const char* description) -> CLI::App* {
        return everyCommand || commandWord == name ? app.add_subcommand(name, description)
                                                   : nullptr;
    };
    CLI::App* job = declare(
        "job",
        "create, list, show, close, reopen or release production jobs (a golden profile and a "
        "serial plan)");
    if (job != nullptr)
        job->require_subcommand(1);
    CLI::App* produce = declare(
        "produce",
        "run a production station: program, verify and log every chip plugged in, until Ctrl-C, "
        "--count units or the end of the serial plan");
    CLI::App* report = declare("report", "every unit of a job, for the customer");

    if (job != nullptr && commandWord == job->get_name())
        AddJobSubcommands(*job, request, commands);
    if (produce != nullptr && commandWord == produce->get_name()) {
        AddProduceOptions(*produce, request);
        commands.produce = produce;
    }
    if (report != nullptr && commandWord == report->get_name()) {
        AddReportOptions(*report, request);
        commands.report = report;
    }
    return commands;
}

void TakeProductionCommand(const ProductionSubcommands& subcommands, ProductionRequest& request) {
    const std::pair<CLI::App*, ProductionCommand> commands[] = {
        {subcommands.jobCreate, ProductionCommand::JobCreate},
        {subcommands.jobList, ProductionCommand::JobList},
        {subcommands.jobShow, ProductionCommand::JobShow},
        {subcommands.jobClose, ProductionCommand::JobClose},
        {subcommands.jobReopen, ProductionCommand::JobReopen},
        {subcommands.jobRelease, ProductionCommand::JobRelease},
        {subcommands.produce, ProductionCommand::Produce},
        {subcommands.report, ProductionCommand::Report},
    };
    for (const auto& [subcommand, command] : commands) {
        if (subcommand != nullptr && subcommand->parsed())
            request.command = command;
    }
}

}  // namespace lorvane::cli
