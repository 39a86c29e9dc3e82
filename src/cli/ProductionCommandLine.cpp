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

// job create|list|show|close and their options.
void AddJobSubcommands(CLI::App& job, ProductionRequest& request, ProductionSubcommands& commands) {
    commands.jobCreate = job.add_subcommand(
        "create", "create a job from a .cfg file (taken as it is now) and a serial plan");
    AddJobName(*commands.jobCreate, request);
    commands.jobCreate
        ->add_option("--from", request.fromFile, "the golden profile, saved by `save` or Save")
        ->type_name("FILE.cfg")
        ->required();
    commands.jobCreate
        ->add_option("--serial-prefix", request.serialPrefix,
                     "the fixed start of every serial (e.g. LN3)")
        ->type_name("TEXT")
        ->required();
    commands.jobCreate->add_option("--serial-first", request.serialFirst, "the first counter value")
        ->type_name("N")
        ->required();
    commands.jobCreate
        ->add_option("--serial-width", request.serialWidth,
                     "the counter's digits, zero-padded (LN3 + width 4: LN30000..LN39999)")
        ->type_name("W")
        ->required();
    commands.jobCreate
        ->add_option("--serial-last", request.serialLast,
                     "the last counter value (default: the largest of the width)")
        ->type_name("N");

    commands.jobList = job.add_subcommand("list", "list the store's jobs");
    commands.jobShow =
        job.add_subcommand("show", "a job's plan, counts, next serial and last units");
    AddJobName(*commands.jobShow, request);
    commands.jobClose = job.add_subcommand("close", "close a job: it hands out no more serials");
    AddJobName(*commands.jobClose, request);

    for (CLI::App* command :
         {commands.jobCreate, commands.jobList, commands.jobShow, commands.jobClose})
        AddStoreOption(*command, request);
}

void AddProduceOptions(CLI::App& produce, ProductionRequest& request) {
    AddJobName(produce, request);
    produce
        .add_option("--station", request.station, "this station's name (default: the host name)")
        ->type_name("NAME");
    produce.add_option("--count", request.count, "stop after N units")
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
                                            std::string_view commandWord) {
    ProductionSubcommands commands;
    CLI::App* job = app.add_subcommand(
        "job", "create, list, show or close production jobs (a golden profile and a serial plan)");
    job->require_subcommand(1);
    CLI::App* produce = app.add_subcommand(
        "produce",
        "run a production station: program, verify and log every chip plugged in, until Ctrl-C, "
        "--count units or the end of the serial plan");
    CLI::App* report = app.add_subcommand("report", "every unit of a job, for the customer");

    if (commandWord == job->get_name())
        AddJobSubcommands(*job, request, commands);
    if (commandWord == produce->get_name()) {
        AddProduceOptions(*produce, request);
        commands.produce = produce;
    }
    if (commandWord == report->get_name()) {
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
        {subcommands.produce, ProductionCommand::Produce},
        {subcommands.report, ProductionCommand::Report},
    };
    for (const auto& [subcommand, command] : commands) {
        if (subcommand != nullptr && subcommand->parsed())
            request.command = command;
    }
}

}  // namespace lorvane::cli
