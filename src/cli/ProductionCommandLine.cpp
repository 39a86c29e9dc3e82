// SPDX-License-Identifier: Apache-2.0
// Declaring the production commands with CLI11.
#include "cli/ProductionCommandLine.h"

#include <utility>

#include <CLI/CLI.hpp>

#include "cli/OptionChecks.h"
#include "core/form/Messages.h"

namespace lorvane::cli {

namespace {

// CLI11 keeps a reference to the bound field and writes it during parsing, so `request` must
// outlive the parse. This holds for every option in this file. Several subcommands can bind the
// same field because one run uses one of them.
void AddStoreOption(CLI::App& command, ProductionRequest& request) {
    command.add_option("--store", request.store, MessageText(MessageId::CliStoreOption))
        ->type_name("FILE|URL");
}

// A name without dashes makes a positional argument.
void AddJobName(CLI::App& command, ProductionRequest& request) {
    command.add_option("NAME", request.job, MessageText(MessageId::CliJobNameArgument))->required();
}

void AddOperatorOption(CLI::App& command, ProductionRequest& request) {
    command
        .add_option("--operator", request.operatorName, MessageText(MessageId::CliOperatorOption))
        ->type_name("NAME");
}

// job create|list|show|close and their options.
void AddJobSubcommands(CLI::App& job, ProductionRequest& request, ProductionSubcommands& commands) {
    // The serial numbers come either from a list file or from a counter made of prefix, first and
    // width, with an optional last number and base. No single option can therefore be marked
    // required; the callback below checks the combination.
    commands.jobCreate = job.add_subcommand("create", MessageText(MessageId::CliJobCreateCommand));
    AddJobName(*commands.jobCreate, request);
    commands.jobCreate
        ->add_option("--from", request.fromFile, MessageText(MessageId::CliGoldenProfileOption))
        ->type_name("FILE.cfg")
        ->required();
    CLI::Option* prefix = commands.jobCreate->add_option(
        "--serial-prefix", request.serialPrefix, MessageText(MessageId::CliSerialPrefixOption));
    prefix->type_name("TEXT");
    CLI::Option* first = commands.jobCreate->add_option(
        "--serial-first", request.serialFirst, MessageText(MessageId::CliSerialFirstOption));
    first->type_name("N");
    CLI::Option* width = commands.jobCreate->add_option(
        "--serial-width", request.serialWidth, MessageText(MessageId::CliSerialWidthOption));
    width->type_name("W");
    CLI::Option* last = commands.jobCreate->add_option("--serial-last", request.serialLast,
                                                       MessageText(MessageId::CliSerialLastOption));
    last->type_name("N");
    // The check sees the text as typed, so only the exact spellings "10" and "16" pass.
    CLI::Option* base = commands.jobCreate
                            ->add_option("--serial-base", request.serialBase,
                                         MessageText(MessageId::CliSerialBaseOption))
                            ->check(OneOf({"10", "16"}));
    base->type_name("10|16");
    CLI::Option* list = commands.jobCreate->add_option("--serial-list", request.serialListFile,
                                                       MessageText(MessageId::CliSerialListOption));
    list->type_name("FILE");
    // A list together with any counter option is refused, even with --serial-last or --serial-base
    // alone.
    for (CLI::Option* counter : {prefix, first, width, last, base})
        list->excludes(counter);
    // Runs once the subcommand is parsed, when the counts are known. The option pointers are
    // captured by value: the locals are gone by then, but the options belong to the subcommand and
    // still exist. A prefix and a first number without a width throw here; a list alone passes.
    commands.jobCreate->callback([=] {
        if (list->count() == 0 &&
            (prefix->count() == 0 || first->count() == 0 || width->count() == 0))
            throw CLI::RequiredError(MessageText(MessageId::CliSerialPlanMissing));
    });

    // The one job subcommand that takes no job name.
    commands.jobList = job.add_subcommand("list", MessageText(MessageId::CliJobListCommand));
    commands.jobShow = job.add_subcommand("show", MessageText(MessageId::CliJobShowCommand));
    AddJobName(*commands.jobShow, request);
    commands.jobClose = job.add_subcommand("close", MessageText(MessageId::CliJobCloseCommand));
    AddJobName(*commands.jobClose, request);
    commands.jobReopen = job.add_subcommand("reopen", MessageText(MessageId::CliJobReopenCommand));
    AddJobName(*commands.jobReopen, request);
    commands.jobRelease =
        job.add_subcommand("release", MessageText(MessageId::CliJobReleaseCommand));
    AddJobName(*commands.jobRelease, request);
    // Fills the same field as the --station of produce, but here the station must be named.
    commands.jobRelease
        ->add_option("--station", request.station, MessageText(MessageId::CliReleaseStationOption))
        ->type_name("NAME")
        ->required();

    // This loop and the next dereference the pointers, so they must come after all six subcommands
    // are made.
    for (CLI::App* command : {commands.jobCreate, commands.jobList, commands.jobShow,
                              commands.jobClose, commands.jobReopen, commands.jobRelease})
        AddStoreOption(*command, request);
    // list and show take no --operator.
    for (CLI::App* command :
         {commands.jobCreate, commands.jobClose, commands.jobReopen, commands.jobRelease})
        AddOperatorOption(*command, request);
}

void AddProduceOptions(CLI::App& produce, ProductionRequest& request) {
    AddJobName(produce, request);
    produce.add_option("--station", request.station, MessageText(MessageId::CliStationOption))
        ->type_name("NAME");
    AddOperatorOption(produce, request);
    // Kept in a variable so that --reprogram can exclude it: the two flags cannot be given
    // together.
    CLI::Option* verifyOnly = produce.add_flag("--verify-only", request.verifyOnly,
                                               MessageText(MessageId::CliVerifyOnlyOption));
    produce.add_flag("--reprogram", request.reprogram, MessageText(MessageId::CliReprogramOption))
        ->excludes(verifyOnly);
    // Each takes the words up to the next option: arguments that begin with "-" go in a script.
    produce.add_option("--on-pass", request.onPass, MessageText(MessageId::CliOnPassOption))
        ->type_name("PROGRAM [ARG...]")
        ->expected(1, -1);
    // expected(1, -1) asks for at least one word and sets no upper limit. "--on-fail lp note.txt
    // --count 5" stores "lp" and "note.txt", and --count ends the list.
    produce.add_option("--on-fail", request.onFail, MessageText(MessageId::CliOnFailOption))
        ->type_name("PROGRAM [ARG...]")
        ->expected(1, -1);
    // Zero is refused at parsing, so a count given on the command line is at least 1.
    produce.add_option("--count", request.count, MessageText(MessageId::CliCountOption))
        ->type_name("N")
        ->check(PositiveNumber());
    produce.add_option("--jobs", request.jobs, MessageText(MessageId::CliJobsOption))
        ->type_name("N")
        ->check(PositiveNumber());
    produce.add_flag("--include-present", request.includePresent,
                     MessageText(MessageId::CliIncludePresentOption));
    AddStoreOption(produce, request);
}

void AddReportOptions(CLI::App& report, ProductionRequest& request) {
    AddJobName(report, request);
    report.add_option("--csv", request.csvFile, MessageText(MessageId::CliCsvOption))
        ->type_name("FILE");
    AddStoreOption(report, request);
}

}  // namespace

// Called before parsing; TakeProductionCommand then reads the result. Commands are declared by
// name and description, but only the one named by `commandWord` gets its options. For "report"
// without `everyCommand`, only report is declared and only commands.report is set. With
// `everyCommand`, all three are declared, enough for a list of commands, and the returned pointers
// still cover only the named one.
ProductionSubcommands AddProductionCommands(CLI::App& app, ProductionRequest& request,
                                            std::string_view commandWord, bool everyCommand) {
    ProductionSubcommands commands;
    // Gives null for a command that is not declared, which is why each use below tests the pointer
    // first.
    const auto declare = [&](const char* name, MessageId description) -> CLI::App* {
        return everyCommand || commandWord == name
                   ? app.add_subcommand(name, MessageText(description))
                   : nullptr;
    };
    CLI::App* job = declare("job", MessageId::CliJobCommand);
    if (job != nullptr)
        job->require_subcommand(1);
    CLI::App* produce = declare("produce", MessageId::CliProduceCommand);
    CLI::App* report = declare("report", MessageId::CliReportCommand);

    // The subcommands of job are made here, so they exist only when job is the command word.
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

// To be called after parsing, since parsed() is false before it. The chosen subcommand sets
// request.command; when none of them was parsed, the request keeps the command it had.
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
        // Null stands for a subcommand that AddProductionCommands did not set up for this command
        // word.
        if (subcommand != nullptr && subcommand->parsed())
            request.command = command;
    }
}

}  // namespace lorvane::cli
