// SPDX-License-Identifier: Apache-2.0
// Parsing the command line with CLI11.
#include "cli/CommandLine.h"

#include "cli/StandardOutputFile.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <sstream>
#include <string_view>

#include <CLI/CLI.hpp>

#include "cli/ExitStatus.h"
#include "cli/FieldWords.h"
#include "cli/HelpFormatter.h"
#include "cli/OptionChecks.h"
#include "core/discovery/DeviceRecord.h"
#include "core/form/ControlIds.h"
#include "core/text/PathText.h"
#include "platform/BackendChoice.h"
#include "platform/BenchControl.h"
#include "platform/UsbIdentity.h"

namespace lorvane::cli {

namespace {

// Each command's own help text below its options: what it needs to be said, and an example.
struct CommandFooter {
    std::string_view command;
    std::optional<MessageId> notes;
    std::string_view example;
};

constexpr CommandFooter kCommandFooters[] = {
    {"list", std::nullopt, "lorvane-cli --simulate list"},
    {"read", MessageId::CliTargetNote, "lorvane-cli --simulate read --port ttyUSB5"},
    {"defaults", MessageId::CliTargetNote, "lorvane-cli --simulate defaults --device 2"},
    {"write", MessageId::CliFieldNote,
     "lorvane-cli --simulate write --port ttyUSB5 --vid 1234 --pid 0001 --serial LN30041 "
     "--auto-sn"},
    {"save", MessageId::CliTargetNote, "lorvane-cli --simulate save golden.cfg --device 2 --force"},
    {"verify", MessageId::CliVerifyExitNote,
     "lorvane-cli --simulate verify --port ttyUSB5 --against golden.cfg"},
    {"backup", MessageId::CliTargetNote, "lorvane-cli --simulate backup qx62.bin --port ttyUSB5"},
    {"restore", MessageId::CliTargetNote, "lorvane-cli --simulate restore qx62.bin --port ttyUSB5"},
    {"generate-driver", MessageId::CliTargetNote,
     "lorvane-cli --simulate generate-driver --port ttyUSB5 --vid 1234 --pid 0001"},
    {"udev-rule", std::nullopt, "sudo lorvane-cli udev-rule --vid 1234 --pid 0001 --install"},
    {"history", std::nullopt, "lorvane-cli --json history"},
    {"bench", std::nullopt, "lorvane-cli --simulate bench fault 06-qx62 read on"},
    {"job", std::nullopt,
     "lorvane-cli job create line3 --from golden.cfg --serial-prefix LN3 --serial-first 0 "
     "--serial-width 4"},
    {"produce", std::nullopt, "lorvane-cli --simulate produce line3 --station bench-1"},
    {"report", std::nullopt, "lorvane-cli report line3 --csv line3.csv"},
};

std::string FooterOf(std::string_view command) {
    for (const CommandFooter& footer : kCommandFooters) {
        if (footer.command != command)
            continue;
        std::string text;
        if (footer.notes) {
            text += MessageTemplate(*footer.notes);
            text += '\n';
        }
        text += MessageTemplate(MessageId::CliExampleHeading);
        text += "\n  ";
        text += footer.example;
        return text;
    }
    return {};
}

// The program's footer: what every command's target and field options mean, and the exit status.
std::string ProgramFooter() {
    std::string text(MessageTemplate(MessageId::CliTargetNote));
    text += '\n';
    text += MessageTemplate(MessageId::CliFieldNote);
    text += '\n';
    text += MessageTemplate(MessageId::CliExitStatusNote);
    return text;
}

// A text field option: the edit it types into and, for the three strings, the check box that it
// checks (its --no- form unchecks it).
struct TextFieldOption {
    const char* name;
    const char* valueName;
    ControlId edit;
    std::optional<ControlId> checkBox;
    MessageId help;
};

constexpr TextFieldOption kTextFieldOptions[] = {
    {"--vid", "HEX", ControlIds::kVidEdit, std::nullopt, MessageId::CliVidOption},
    {"--pid", "HEX", ControlIds::kPidEdit, std::nullopt, MessageId::CliPidOption},
    {"--bcd", "HEX", ControlIds::kBcdDeviceEdit, std::nullopt, MessageId::CliBcdOption},
    {"--power", "MA", ControlIds::kMaxPowerEdit, std::nullopt, MessageId::CliPowerOption},
    {"--manufacturer", "TEXT", ControlIds::kManufacturerEdit, ControlIds::kManufacturerCheck,
     MessageId::CliManufacturerOption},
    {"--product", "TEXT", ControlIds::kProductEdit, ControlIds::kProductCheck,
     MessageId::CliProductOption},
    {"--serial", "TEXT", ControlIds::kSerialEdit, ControlIds::kSerialCheck,
     MessageId::CliSerialOption},
};
constexpr std::size_t kDriverFieldOptions = 2;  // generate-driver takes --vid and --pid only

// The option that unchecks a string's box: "--no-" and the name after its "--".
std::string ClearOptionName(const TextFieldOption& field) {
    std::string name = "--no-";
    name += field.name + 2;
    return name;
}

// A choice option: a combo box item by its index in `choices`, or a check box (off, on).
struct ChoiceFieldOption {
    const char* name;
    ControlId control;
    bool isCheckBox;
    std::array<std::string_view, 2> choices;
    MessageId help;
};

constexpr ChoiceFieldOption kChoiceFieldOptions[] = {
    {"--power-mode", ControlIds::kPowerModeCombo, false, kPowerModeWords,
     MessageId::CliPowerModeOption},
    {"--wakeup", ControlIds::kWakeupCombo, false, kOffOnWords, MessageId::CliWakeupOption},
    {"--flow-control", ControlIds::kFlowControlCheck, true, kOffOnWords,
     MessageId::CliFlowControlOption},
};

constexpr std::size_t kTextOptionCount = std::size(kTextFieldOptions);
constexpr std::size_t kChoiceOptionCount = std::size(kChoiceFieldOptions);

// Where CLI11 stores the field options until they become form edits.
struct FieldOptionValues {
    std::array<CLI::Option*, kTextOptionCount> textOptions{};
    std::array<std::string, kTextOptionCount> texts;
    std::array<bool, kTextOptionCount> cleared{};
    std::array<CLI::Option*, kChoiceOptionCount> choiceOptions{};
    std::array<std::string, kChoiceOptionCount> choices;
};

void AddFieldOptions(CLI::App& command, FieldOptionValues& values, std::size_t textOptionCount,
                     bool withChoices) {
    for (std::size_t i = 0; i < textOptionCount; ++i) {
        const TextFieldOption& field = kTextFieldOptions[i];
        values.textOptions[i] =
            command.add_option(field.name, values.texts[i], MessageText(field.help))
                ->type_name(field.valueName);
        if (field.checkBox) {
            CLI::Option* clear = command.add_flag(ClearOptionName(field), values.cleared[i],
                                                  MessageText(MessageId::CliClearStringOption));
            clear->excludes(values.textOptions[i]);
        }
    }
    if (!withChoices)
        return;
    for (std::size_t i = 0; i < kChoiceOptionCount; ++i) {
        const ChoiceFieldOption& field = kChoiceFieldOptions[i];
        values.choiceOptions[i] =
            command.add_option(field.name, values.choices[i], MessageText(field.help))
                ->check(OneOf({field.choices[0], field.choices[1]}));
    }
}

// The form edits of the given options, in table order; false with `error` for a text the form
// would not take.
bool CollectFieldEdits(const FieldOptionValues& values, std::vector<FieldEdit>& edits,
                       std::string& error) {
    for (std::size_t i = 0; i < kTextOptionCount; ++i) {
        const TextFieldOption& field = kTextFieldOptions[i];
        const bool given = values.textOptions[i] != nullptr && values.textOptions[i]->count() > 0;
        if (given && !AddTextEdit(edits, field.name, field.edit, values.texts[i], error))
            return false;
        if (given && field.checkBox)
            edits.push_back(FieldEdit{field.name, *field.checkBox, true});
        if (values.cleared[i])
            edits.push_back(FieldEdit{ClearOptionName(field), *field.checkBox, false});
    }
    for (std::size_t i = 0; i < kChoiceOptionCount; ++i) {
        const ChoiceFieldOption& field = kChoiceFieldOptions[i];
        if (values.choiceOptions[i] == nullptr || values.choiceOptions[i]->count() == 0)
            continue;
        const int index = values.choices[i] == field.choices[1] ? 1 : 0;
        if (field.isCheckBox)
            edits.push_back(FieldEdit{field.name, field.control, index == 1});
        else
            edits.push_back(FieldEdit{field.name, field.control, index});
    }
    return true;
}

// The word that names the command: the first argument that is no option of the program itself
// (an option's value included). Empty when there is none.
std::string CommandWord(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with("-"))
            return std::string(argument);
        for (const platform::BackendOption& option : platform::kBackendOptions) {
            const bool takesValue = option.valueName != nullptr;
            if (takesValue && argument == std::string("--") + option.name)
                ++i;
        }
    }
    return {};
}

bool AsksForJson(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--json")
            return true;
    }
    return false;
}

bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help")
            return true;
    }
    return false;
}

// Every command has its footer, so the footers' table names them all.
bool IsCommandName(std::string_view word) {
    return std::ranges::any_of(kCommandFooters,
                               [&](const CommandFooter& footer) { return footer.command == word; });
}

// Accepted as the port's name: scripts often have the device path.
std::string PortNameOf(std::string_view given) {
    constexpr std::string_view kDeviceFolder = "/dev/";
    if (given.starts_with(kDeviceFolder))
        given.remove_prefix(kDeviceFolder.size());
    return std::string(given);
}

void AddTargetOptions(CLI::App& command, std::size_t& deviceIndex, std::string& portName) {
    CLI::Option* device =
        command.add_option("--device", deviceIndex, MessageText(MessageId::CliDeviceOption))
            ->type_name("N")
            ->check(NumberFrom(0, kDeviceTableSize - 1));
    CLI::Option* port =
        command.add_option("--port", portName, MessageText(MessageId::CliPortOption))
            ->type_name("NAME");
    device->excludes(port);
}

// The edit distance between two names: the fewest insertions, deletions and replacements.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The long option names of `command` and of every command below it.
void CollectOptionNames(const CLI::App& command, std::vector<std::string>& names) {
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
    }
    for (const CLI::App* below : command.get_subcommands({}))
        CollectOptionNames(*below, names);
}

// The first option on the command line that neither the program nor the named command knows, as
// "unknown option --devce (did you mean --device?)"; empty when every option is known. CLI11
// would only say that the word and its value were not expected.
std::string UnknownOption(int argc, char** argv, const CLI::App& app, const CLI::App* named) {
    std::vector<std::string> known;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames())
            known.push_back("--" + name);
    }
    if (named != nullptr)
        CollectOptionNames(*named, known);
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (!argument.starts_with("--"))
            continue;
        argument = argument.substr(0, argument.find('='));
        if (std::ranges::find(known, argument) != known.end())
            continue;
        std::string message = MessageText(MessageId::CliUnknownOption, {argument});
        const std::string* nearest = nullptr;
        std::size_t best = 3;  // more than two edits apart is no typo
        for (const std::string& name : known) {
            const std::size_t distance = EditDistance(argument, name);
            if (distance < best) {
                best = distance;
                nearest = &name;
            }
        }
        if (nearest != nullptr)
            message += MessageText(MessageId::CliDidYouMean, {*nearest});
        return message;
    }
    return {};
}

// The command that the parse reached: the deepest one named on the command line.
const CLI::App& ReachedCommand(const CLI::App& app) {
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->parsed())
            return ReachedCommand(*command);
    }
    return app;
}

// The text before and after the first `separator` in `text`; none without one.
std::optional<std::pair<std::string, std::string>> SplitAt(std::string_view text,
                                                           std::string_view separator) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos)
        return std::nullopt;
    return std::pair{std::string(text.substr(0, at)),
                     std::string(text.substr(at + separator.size()))};
}

bool Is(const CLI::ParseError& error, CLI::ExitCodes kind) {
    return error.get_exit_code() == static_cast<int>(kind);
}

// CLI11's refusal in our words. CLI11 says what went wrong only in English sentences, which name
// the options and values; those are taken from its sentence, whose shape each kind of error keeps.
// The kind is told by the exit code (a command's error is named after the command). A sentence of
// another shape is shown as it stands, behind our words.
std::string UsageErrorText(const CLI::ParseError& error, const CLI::App& app) {
    using CLI::ExitCodes;
    const std::string_view what = error.what();
    if (Is(error, ExitCodes::RequiredError)) {
        if (what.ends_with(" is required") && !what.starts_with("A subcommand")) {
            const std::string_view missing = what.substr(0, what.size() - 12);
            return MessageText(MessageId::CliMissingArgument, {missing});
        }
        std::vector<std::string> names;
        for (const CLI::App* command : ReachedCommand(app).get_subcommands({}))
            names.push_back(command->get_name());
        return MessageText(MessageId::CliMissingCommand, {NameList(names)});
    }
    if (Is(error, ExitCodes::ExcludesError)) {
        if (const auto options = SplitAt(what, " excludes "))
            return MessageText(MessageId::CliOptionsExclude, {options->first, options->second});
    }
    if (Is(error, ExitCodes::RequiresError)) {
        if (const auto options = SplitAt(what, " requires "))
            return MessageText(MessageId::CliOptionNeeds, {options->first, options->second});
    }
    if (Is(error, ExitCodes::ExtrasError)) {
        if (const auto extras = SplitAt(what, ": "))
            return MessageText(MessageId::CliUnexpectedArguments, {extras->second});
    }
    if (Is(error, ExitCodes::ArgumentMismatch) && what.ends_with(" missing")) {
        if (const auto option = SplitAt(what, ": "))
            return MessageText(MessageId::CliValueMissing, {option->first});
    }
    // Our validators' own messages, behind the option's name.
    if (Is(error, ExitCodes::ValidationError)) {
        if (const auto option = SplitAt(what, ": "))
            return MessageText(MessageId::CliBadValue, {option->first, option->second});
    }
    return MessageText(MessageId::CliOtherUsageError, {what});
}

}  // namespace

ParseOutcome ParseCommandLine(int argc, char** argv, CliRequest& request) {
    // The help's own texts and layout are made only for a help; CLI11 shows them nowhere else.
    const bool help = AsksForHelp(argc, argv);
    CLI::App app{help ? MessageText(MessageId::CliProgramDescription) : std::string(),
                 "lorvane-cli"};
    app.set_help_flag("-h,--help", help ? MessageText(MessageId::CliHelpOption) : std::string());
    if (help) {
        // Set before the commands are added, which take them over.
        app.formatter(std::make_shared<HelpFormatter>());
        app.option_defaults()->group(MessageText(MessageId::CliOptionsHeading));
        app.group(MessageText(MessageId::CliCommandsHeading));
        app.footer(ProgramFooter());
    }
    app.set_version_flag("--version",
                         std::string("lorvane-cli " LORVANE_VERSION "\n" LORVANE_LICENCE_LINE),
                         MessageText(MessageId::CliVersionOption));
    app.require_subcommand(1);
    app.fallthrough();
    // The same options on every system: "/c" is an argument (a line program's, say), not an
    // option, on Windows too.
    app.allow_windows_style_options(false);

    // The platform's options, declared from its table and handed back to it as given.
    std::vector<CLI::Option*> backendOptions;
    for (const platform::BackendOption& option : platform::kBackendOptions) {
        const std::string name = std::string("--") + option.name;
        if (option.valueName == nullptr) {
            backendOptions.push_back(app.add_flag(name)->description(MessageText(option.help)));
        } else {
            backendOptions.push_back(app.add_option(name)
                                         ->description(MessageText(option.help))
                                         ->type_name(option.valueName)
                                         ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
        }
    }
    app.add_flag("--json", request.json, MessageText(MessageId::CliJsonOption));

    std::size_t deviceIndex = 0;
    std::string portName;
    // The field options of write or generate-driver, whichever is named.
    FieldOptionValues fields;
    std::string fromFile;
    std::string saveFile;
    std::string faultState;

    // Only the named command is declared, with its options (and subcommands): a command that is
    // not named is never entered, and declaring the others costs more than the rest of a short
    // command's work. Help and errors read the same, as they only ever show the named command's
    // options; help and an unknown command declare every command, so that they list them all.
    const std::string word = CommandWord(argc, argv);
    const bool everyCommand = help || (!word.empty() && !IsCommandName(word));
    const auto declare = [&](const char* name, MessageId description) -> CLI::App* {
        return everyCommand || word == name ? app.add_subcommand(name, MessageText(description))
                                            : nullptr;
    };
    const auto named = [&](const CLI::App* command) {
        return command != nullptr && command->get_name() == word;
    };

    CLI::App* list = declare("list", MessageId::CliListCommand);
    CLI::App* read = declare("read", MessageId::CliReadCommand);
    CLI::App* defaults = declare("defaults", MessageId::CliDefaultsCommand);
    CLI::App* write = declare("write", MessageId::CliWriteCommand);
    CLI::App* save = declare("save", MessageId::CliSaveCommand);
    CLI::App* verify = declare("verify", MessageId::CliVerifyCommand);
    CLI::App* backup = declare("backup", MessageId::CliBackupCommand);
    CLI::App* restore = declare("restore", MessageId::CliRestoreCommand);
    CLI::App* driver = declare("generate-driver", MessageId::CliGenerateDriverCommand);
    CLI::App* history = declare("history", MessageId::CliHistoryCommand);
    CLI::App* udevRule = declare("udev-rule", MessageId::CliUdevRuleCommand);
    CLI::App* bench = declare("bench", MessageId::CliBenchCommand);

    // The command that works on one device, when it is the named one.
    CLI::App* targetCommand = nullptr;
    for (CLI::App* command : {read, defaults, write, save, verify, backup, restore, driver}) {
        if (named(command)) {
            AddTargetOptions(*command, deviceIndex, portName);
            targetCommand = command;
        }
    }

    if (named(write)) {
        write->add_option("--from", fromFile, MessageText(MessageId::CliFromOption))
            ->type_name("FILE.cfg")
            ->check(ExistingFile());
        write->add_flag("--any-family", request.anyFamily,
                        MessageText(MessageId::CliAnyFamilyOption));
        AddFieldOptions(*write, fields, kTextOptionCount, true);
        write
            ->add_flag("--keep-serial", request.keepSerial,
                       MessageText(MessageId::CliKeepSerialOption))
            ->needs("--from")
            ->excludes("--serial")
            ->excludes("--no-serial");
        write->add_flag("--auto-sn", request.autoSerial, MessageText(MessageId::CliAutoSnOption));
    }
    if (named(save)) {
        save->add_option("FILE", saveFile, MessageText(MessageId::CliSaveFileArgument))->required();
        save->add_flag("--force", request.force, MessageText(MessageId::CliForceOption));
    }
    if (named(verify)) {
        verify->add_option("--against", fromFile, MessageText(MessageId::CliAgainstOption))
            ->type_name("FILE.cfg")
            ->check(ExistingFile())
            ->required();
    }
    if (named(backup)) {
        backup->add_option("FILE", saveFile, MessageText(MessageId::CliBackupFileArgument))
            ->required();
        backup->add_flag("--force", request.force, MessageText(MessageId::CliForceOption));
    }
    if (named(restore)) {
        restore->add_option("FILE", saveFile, MessageText(MessageId::CliRestoreFileArgument))
            ->required();
    }
    if (named(driver)) {
        AddFieldOptions(*driver, fields, kDriverFieldOptions, false);
        driver->add_flag("--install", request.install, MessageText(MessageId::CliInstallOption));
    }

    std::string ruleVendor;
    std::string rulePid;
    std::string rulesFolder;
    if (named(udevRule)) {
        const CLI::Validator usbId(
            [](const std::string& text) {
                return platform::ParseUsbIdText(text) ? std::string()
                                                      : MessageText(MessageId::CliBadUsbId);
            },
            "");
        udevRule->add_option("--vid", ruleVendor, MessageText(MessageId::CliRuleVidOption))
            ->type_name("HEX")
            ->required()
            ->check(usbId);
        udevRule->add_option("--pid", rulePid, MessageText(MessageId::CliRulePidOption))
            ->type_name("HEX")
            ->check(usbId);
        CLI::Option* install = udevRule->add_flag("--install", request.installRule,
                                                  MessageText(MessageId::CliRuleInstallOption));
        udevRule->add_option("--rules-dir", rulesFolder, MessageText(MessageId::CliRulesDirOption))
            ->type_name("DIR")
            ->needs(install);
    }

    const ProductionSubcommands production =
        AddProductionCommands(app, request.production, word, everyCommand);

    if (bench != nullptr)
        bench->require_subcommand(1);
    CLI::App* plug = nullptr;
    CLI::App* unplug = nullptr;
    CLI::App* fault = nullptr;
    CLI::App* importTrace = nullptr;
    std::string traceToImport;
    if (named(bench)) {
        const auto addBenchCommand = [bench](const char* name, MessageId description) {
            return bench->add_subcommand(name, MessageText(description));
        };
        const auto addArgument = [](CLI::App* command, const char* name, std::string& value,
                                    MessageId description) {
            return command->add_option(name, value, MessageText(description))->required();
        };
        plug = addBenchCommand("plug", MessageId::CliBenchPlugCommand);
        addArgument(plug, "TEMPLATE-DEVICE", request.benchDevice,
                    MessageId::CliTemplateDeviceArgument);
        unplug = addBenchCommand("unplug", MessageId::CliBenchUnplugCommand);
        addArgument(unplug, "DEVICE", request.benchDevice, MessageId::CliBenchDeviceArgument);
        fault = addBenchCommand("fault", MessageId::CliBenchFaultCommand);
        addArgument(fault, "DEVICE", request.benchDevice, MessageId::CliBenchDeviceArgument);
        addArgument(fault, "KIND", request.faultKind, MessageId::CliFaultKindArgument)
            ->check(CLI::Validator(
                [](const std::string& word) {
                    return platform::ParseBenchFault(word)
                               ? std::string()
                               : MessageText(MessageId::CliBadFaultKind);
                },
                "read|write|corrupt"));
        addArgument(fault, "STATE", faultState, MessageId::CliFaultStateArgument)
            ->check(OneOf({kOffOnWords[0], kOffOnWords[1]}));
        importTrace = addBenchCommand("import-trace", MessageId::CliBenchImportTraceCommand);
        addArgument(importTrace, "FILE", traceToImport, MessageId::CliTraceFileArgument)
            ->check(ExistingFile());
        addArgument(importTrace, "DEVICE", request.benchDevice, MessageId::CliNewDeviceArgument);
    }

    // Each command shows its own notes and example, not the program's footer. A command takes
    // its --help from the program before the options' heading, which it is given here.
    const std::string optionsHeading = app.option_defaults()->get_group();
    for (CLI::App* command : help ? app.get_subcommands({}) : std::vector<CLI::App*>()) {
        command->footer(FooterOf(command->get_name()));
        command->get_help_ptr()->group(optionsHeading);
        for (CLI::App* below : command->get_subcommands({})) {
            below->footer(FooterOf(command->get_name()));
            below->get_help_ptr()->group(optionsHeading);
        }
    }

    const auto refused = [&](std::string message) {
        return ParseOutcome{false, ExitCode(ExitStatus::UsageError), std::move(message),
                            AsksForJson(argc, argv)};
    };
    // CLI11 would only say that the word was not expected.
    if (!word.empty()) {
        std::vector<std::string> names;
        for (const CLI::App* command : app.get_subcommands({}))
            names.push_back(command->get_name());
        if (std::ranges::find(names, word) == names.end())
            return refused(MessageText(MessageId::CliUnknownCommand, {word, NameList(names)}));
    }
    const CLI::App* namedCommand = nullptr;
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == word)
            namedCommand = command;
    }
    if (const std::string unknown = UnknownOption(argc, argv, app, namedCommand); !unknown.empty())
        return refused(unknown);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and the version go to standard output and end the run with 0.
        if (error.get_exit_code() == 0) {
            std::ostringstream unused;
            app.exit(error, std::cout, unused);
            return ParseOutcome{false, 0, {}, false};
        }
        return refused(UsageErrorText(error, app) + "\n" + MessageText(MessageId::CliSeeHelp));
    }

    const std::pair<CLI::App*, Command> commands[] = {
        {list, Command::List},
        {read, Command::Read},
        {defaults, Command::Defaults},
        {write, Command::Write},
        {save, Command::Save},
        {driver, Command::GenerateDriver},
        {verify, Command::Verify},
        {backup, Command::Backup},
        {restore, Command::Restore},
        {udevRule, Command::UdevRule},
        {history, Command::History},
        {plug, Command::BenchPlug},
        {unplug, Command::BenchUnplug},
        {fault, Command::BenchFault},
        {importTrace, Command::BenchImportTrace},
    };
    for (const auto& [subcommand, command] : commands) {
        if (subcommand != nullptr && subcommand->parsed())
            request.command = command;
    }
    TakeProductionCommand(production, request.production);

    std::vector<platform::GivenBackendOption> given;
    for (std::size_t i = 0; i < backendOptions.size(); ++i) {
        const platform::BackendOption& option = platform::kBackendOptions[i];
        if (option.valueName == nullptr) {
            if (backendOptions[i]->count() > 0)
                given.push_back({option.id, {}});
            continue;
        }
        for (const std::string& value : backendOptions[i]->results())
            given.push_back({option.id, value});
    }
    const platform::BackendChoiceParse backend = platform::ParseBackendChoice(given);
    if (!backend.choice)
        return refused(MessageText(*backend.usageError));
    request.backend = *backend.choice;
    request.language = backend.language;

    if (targetCommand != nullptr) {
        if (targetCommand->count("--device") > 0)
            request.target.deviceIndex = deviceIndex;
        if (targetCommand->count("--port") > 0)
            request.target.portName = PortNameOf(portName);
    }
    if (!fromFile.empty())
        request.fromFile = PathFromUtf8(fromFile);
    request.saveFile = PathFromUtf8(saveFile);
    request.faultOn = faultState == "on";
    if (!ruleVendor.empty())
        request.ruleVendorId = *platform::ParseUsbIdText(ruleVendor);
    if (!rulePid.empty())
        request.ruleProductId = platform::ParseUsbIdText(rulePid);
    if (!rulesFolder.empty())
        request.rulesFolder = PathFromUtf8(rulesFolder);
    // UTF-8 on every system: the Windows program converts its wide arguments.
    request.traceToImport = std::filesystem::path(std::u8string(
        reinterpret_cast<const char8_t*>(traceToImport.data()), traceToImport.size()));

    // "-" is standard output where a command writes a file for reading (save, backup, report's
    // CSV), and refused where it names no such file.
    if (rulesFolder == "-")
        return refused(MessageText(MessageId::CliRulesDirNotStandardOutput));
    if (request.production.store == "-")
        return refused(MessageText(MessageId::CliStoreNotStandardOutput));
    const bool writesFile = request.command == Command::Save || request.command == Command::Backup;
    if (writesFile && request.json && IsStandardOutput(request.saveFile))
        return refused(MessageText(MessageId::CliDashAndJson, {"FILE"}));

    std::string error;
    if (!CollectFieldEdits(fields, request.fieldEdits, error))
        return refused(error);
    return ParseOutcome{true, ExitCode(ExitStatus::Success), {}, request.json};
}

}  // namespace lorvane::cli
