// SPDX-License-Identifier: Apache-2.0
// Parsing the command line with CLI11.
#include "cli/CommandLine.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <sstream>
#include <string_view>

#include <CLI/CLI.hpp>

#include "cli/ExitStatus.h"
#include "cli/FieldWords.h"
#include "core/discovery/DeviceRecord.h"
#include "core/form/ControlIds.h"
#include "core/text/PathText.h"
#include "platform/BackendChoice.h"
#include "platform/BenchControl.h"
#include "platform/UsbIdentity.h"

namespace lorvane::cli {

namespace {

// CLI::ExistingFile with its messages, the name read as UTF-8 on every system (CLI11 makes a path
// of the narrow string, which on Windows is not UTF-8).
CLI::Validator ExistingFile() {
    return CLI::Validator(
        [](const std::string& name) {
            std::error_code error;
            const std::filesystem::file_status status =
                std::filesystem::status(PathFromUtf8(name), error);
            if (!std::filesystem::exists(status))
                return "File does not exist: " + name;
            if (std::filesystem::is_directory(status))
                return "File is actually a directory: " + name;
            return std::string();
        },
        "FILE");
}

constexpr std::string_view kDescription =
    "lorvane-cli: the commands of the Lorvane window without a window. It reads, writes and\n"
    "restores the USB identity of ZOQ USB-to-serial chips, saves it to .cfg files and generates\n"
    "driver packages, on the real system or on a simulated bench (--simulate, --bench DIR).\n"
    "Each command prints the form as the window would show it and the status line's text.";

constexpr std::string_view kFooter =
    "TARGET: --device N (the index that `list` shows) or --port NAME (the device that owns that\n"
    "port); without either, the device that the window selects after a rebuild (the last).\n"
    "\n"
    "Field options set the form exactly as typing into the window would, within the same input\n"
    "limits (VID, PID, bcdDevice 4 characters, power 3, manufacturer and product 18, serial 10;\n"
    "characters U+0001 to U+00FF): a longer value is a usage error, never cut.\n"
    "\n"
    "Exit status: 0 when the command ended with its success message; 1 when it reported a\n"
    "failure (the message on standard error); 2 for a usage error.";

constexpr std::string_view kTargetNote =
    "TARGET: --device N (the index that `list` shows) or --port NAME (the device that owns that\n"
    "port); without either, the device that the window selects after a rebuild (the last).\n";
constexpr std::string_view kFieldNote =
    "Field options set the form as typing into the window would, within the same limits (VID,\n"
    "PID, bcdDevice 4 characters, power 3, manufacturer and product 18, serial 10): a longer\n"
    "value is a usage error, never cut.\n";

// Each command's own help text below its options: what it needs to be said, and an example.
struct CommandFooter {
    std::string_view command;
    std::string_view notes;
    std::string_view example;
};

constexpr CommandFooter kCommandFooters[] = {
    {"list", "", "lorvane-cli --simulate list"},
    {"read", kTargetNote, "lorvane-cli --simulate read --port ttyUSB5"},
    {"defaults", kTargetNote, "lorvane-cli --simulate defaults --device 2"},
    {"write", kFieldNote,
     "lorvane-cli --simulate write --port ttyUSB5 --vid 1234 --pid 0001 --serial LN30041 "
     "--auto-sn"},
    {"save", kTargetNote, "lorvane-cli --simulate save golden.cfg --device 2 --force"},
    {"verify", "Exit status: 0 when no field differs, 1 when one does, 2 for a usage error.\n",
     "lorvane-cli --simulate verify --port ttyUSB5 --against golden.cfg"},
    {"backup", kTargetNote, "lorvane-cli --simulate backup qx62.bin --port ttyUSB5"},
    {"restore", kTargetNote, "lorvane-cli --simulate restore qx62.bin --port ttyUSB5"},
    {"generate-driver", kTargetNote,
     "lorvane-cli --simulate generate-driver --port ttyUSB5 --vid 1234 --pid 0001"},
    {"udev-rule", "", "sudo lorvane-cli udev-rule --vid 1234 --pid 0001 --install"},
    {"history", "", "lorvane-cli --json history"},
    {"bench", "", "lorvane-cli --simulate bench fault 06-qx62 read on"},
    {"job", "",
     "lorvane-cli job create line3 --from golden.cfg --serial-prefix LN3 --serial-first 0 "
     "--serial-width 4"},
    {"produce", "", "lorvane-cli --simulate produce line3 --station bench-1"},
    {"report", "", "lorvane-cli report line3 --csv line3.csv"},
};

std::string FooterOf(std::string_view command) {
    for (const CommandFooter& footer : kCommandFooters) {
        if (footer.command == command)
            return std::string(footer.notes) + (footer.notes.empty() ? "" : "\n") + "Example:\n  " +
                   std::string(footer.example);
    }
    return {};
}

// A text field option: the edit it types into and, for the three strings, the check box that it
// checks (its --no- form unchecks it).
struct TextFieldOption {
    const char* name;
    const char* valueName;
    ControlId edit;
    std::optional<ControlId> checkBox;
    const char* help;
};

constexpr TextFieldOption kTextFieldOptions[] = {
    {"--vid", "HEX", ControlIds::kVidEdit, std::nullopt,
     "vendor ID, hexadecimal (up to 4 characters)"},
    {"--pid", "HEX", ControlIds::kPidEdit, std::nullopt,
     "product ID, hexadecimal (up to 4 characters)"},
    {"--bcd", "HEX", ControlIds::kBcdDeviceEdit, std::nullopt,
     "bcdDevice, hexadecimal (up to 4 characters)"},
    {"--power", "MA", ControlIds::kMaxPowerEdit, std::nullopt,
     "maximum bus current in mA (up to 3 characters)"},
    {"--manufacturer", "TEXT", ControlIds::kManufacturerEdit, ControlIds::kManufacturerCheck,
     "manufacturer string (up to 18 characters), its box checked"},
    {"--product", "TEXT", ControlIds::kProductEdit, ControlIds::kProductCheck,
     "product string (up to 18 characters), its box checked"},
    {"--serial", "TEXT", ControlIds::kSerialEdit, ControlIds::kSerialCheck,
     "serial string (up to 10 characters), its box checked"},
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
    const char* help;
};

constexpr ChoiceFieldOption kChoiceFieldOptions[] = {
    {"--power-mode", ControlIds::kPowerModeCombo, false, kPowerModeWords,
     "Bus-Powered or Self-Powered"},
    {"--wakeup", ControlIds::kWakeupCombo, false, kOffOnWords, "remote wake-up"},
    {"--flow-control", ControlIds::kFlowControlCheck, true, kOffOnWords,
     "CTS/RTS hardware flow control in CDC mode"},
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
            command.add_option(field.name, values.texts[i], field.help)->type_name(field.valueName);
        if (field.checkBox) {
            CLI::Option* clear = command.add_flag(ClearOptionName(field), values.cleared[i],
                                                  "uncheck the string's box");
            clear->excludes(values.textOptions[i]);
        }
    }
    if (!withChoices)
        return;
    for (std::size_t i = 0; i < kChoiceOptionCount; ++i) {
        const ChoiceFieldOption& field = kChoiceFieldOptions[i];
        values.choiceOptions[i] = command.add_option(field.name, values.choices[i], field.help)
                                      ->check(CLI::IsMember({std::string(field.choices[0]),
                                                             std::string(field.choices[1])}));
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
        command.add_option("--device", deviceIndex, "the device with this index in `list`")
            ->type_name("N")
            ->check(CLI::Range(std::size_t{0}, kDeviceTableSize - 1));
    CLI::Option* port =
        command
            .add_option("--port", portName,
                        "the device that owns this port (e.g. ttyUSB0 or /dev/ttyUSB0)")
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
        std::string message = "unknown option " + std::string(argument);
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
            message += " (did you mean " + *nearest + "?)";
        return message;
    }
    return {};
}

}  // namespace

ParseOutcome ParseCommandLine(int argc, char** argv, CliRequest& request) {
    CLI::App app{std::string(kDescription), "lorvane-cli"};
    app.footer(std::string(kFooter));
    app.set_version_flag("--version",
                         std::string("lorvane-cli " LORVANE_VERSION "\n" LORVANE_LICENCE_LINE),
                         "print the version and exit");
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
            backendOptions.push_back(app.add_flag(name)->description(option.help));
        } else {
            backendOptions.push_back(app.add_option(name, option.help)
                                         ->type_name(option.valueName)
                                         ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
        }
    }
    app.add_flag("--json", request.json, "print one JSON object instead of text");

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
    const bool everyCommand = AsksForHelp(argc, argv) || (!word.empty() && !IsCommandName(word));
    const auto declare = [&](const char* name, const char* description) -> CLI::App* {
        return everyCommand || word == name ? app.add_subcommand(name, description) : nullptr;
    };
    const auto named = [&](const CLI::App* command) {
        return command != nullptr && command->get_name() == word;
    };

    CLI::App* list = declare("list", "list the device tree as the window shows it");
    CLI::App* read = declare("read", "select (read) the device and print the form");
    CLI::App* defaults =
        declare("defaults", "fill the form with the chip family's factory defaults");
    CLI::App* write = declare(
        "write", "read the device, change the form (file, fields) and write it to the chip");
    CLI::App* save =
        declare("save", "read the device and save the form to FILE (replaced only with --force)");
    CLI::App* verify =
        declare("verify", "read the device and list each field that differs from a .cfg file");
    CLI::App* backup =
        declare("backup", "save the device's raw configuration record, with a header, to FILE.bin");
    CLI::App* restore = declare(
        "restore", "write a backup's raw configuration record back to the device and verify it");
    CLI::App* driver =
        declare("generate-driver",
                "generate a driver package for the form's VID and PID and print its folder");
    CLI::App* history =
        declare("history",
                "show the history of writes and restores ($XDG_STATE_HOME/lorvane/history.jsonl)");
    CLI::App* udevRule = declare(
        "udev-rule", "print (or with --install add) the udev rule line for a chip's VID and PID");
    CLI::App* bench =
        declare("bench", "plug, unplug or switch a fault on the simulated bench (simulation only)");

    // The command that works on one device, when it is the named one.
    CLI::App* targetCommand = nullptr;
    for (CLI::App* command : {read, defaults, write, save, verify, backup, restore, driver}) {
        if (named(command)) {
            AddTargetOptions(*command, deviceIndex, portName);
            targetCommand = command;
        }
    }

    if (named(write)) {
        write->add_option("--from", fromFile, "load this .cfg file into the form first")
            ->type_name("FILE.cfg")
            ->check(ExistingFile());
        write->add_flag("--any-family", request.anyFamily,
                        "write a --from file even when it was saved from another chip");
        AddFieldOptions(*write, fields, kTextOptionCount, true);
        write
            ->add_flag("--keep-serial", request.keepSerial,
                       "keep the chip's own serial string instead of the --from file's")
            ->needs("--from")
            ->excludes("--serial")
            ->excludes("--no-serial");
        write->add_flag("--auto-sn", request.autoSerial,
                        "check the serial auto-increment box and print the advanced serial");
    }
    if (named(save)) {
        save->add_option("FILE", saveFile, "the .cfg file (\".cfg\" added to a name without one)")
            ->required();
        save->add_flag("--force", request.force, "replace an existing FILE");
    }
    if (named(verify)) {
        verify->add_option("--against", fromFile, "the .cfg file to compare the chip with")
            ->type_name("FILE.cfg")
            ->check(CLI::ExistingFile)
            ->required();
    }
    if (named(backup)) {
        backup->add_option("FILE", saveFile, "the backup file (FILE.bin)")->required();
        backup->add_flag("--force", request.force, "replace an existing FILE");
    }
    if (named(restore))
        restore->add_option("FILE", saveFile, "the backup file made by `backup`")->required();
    if (named(driver)) {
        AddFieldOptions(*driver, fields, kDriverFieldOptions, false);
        driver->add_flag("--install", request.install,
                         "answer the install question with Yes (starts the package's installer)");
    }

    std::string ruleVendor;
    std::string rulePid;
    std::string rulesFolder;
    if (named(udevRule)) {
        const CLI::Validator usbId(
            [](const std::string& text) {
                return platform::ParseUsbIdText(text) ? std::string()
                                                      : "must be 1 to 4 hexadecimal digits";
            },
            "HEX");
        udevRule->add_option("--vid", ruleVendor, "the chip's vendor ID")->required()->check(usbId);
        udevRule->add_option("--pid", rulePid, "the chip's product ID (default: any)")
            ->check(usbId);
        CLI::Option* install = udevRule->add_flag(
            "--install", request.installRule, "add the line to the local rules file (needs root)");
        udevRule
            ->add_option("--rules-dir", rulesFolder,
                         "the folder of the local rules file (default /etc/udev/rules.d)")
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
        plug = bench->add_subcommand("plug", "plug a copy of a template device");
        plug->add_option("TEMPLATE-DEVICE", request.benchDevice,
                         "the template device's folder name")
            ->required();
        unplug = bench->add_subcommand("unplug", "remove a device from the bench");
        unplug->add_option("DEVICE", request.benchDevice, "the bench device's folder name")
            ->required();
        fault = bench->add_subcommand("fault", "switch a device's read, write or corrupt fault");
        fault->add_option("DEVICE", request.benchDevice, "the bench device's folder name")
            ->required();
        fault
            ->add_option("KIND", request.faultKind,
                         "read or write (it fails), corrupt (a write stores other bytes)")
            ->required()
            ->check(CLI::Validator(
                [](const std::string& word) {
                    return platform::ParseBenchFault(word) ? std::string()
                                                           : "must be read, write or corrupt";
                },
                "read|write|corrupt"));
        fault->add_option("STATE", faultState, "on or off")
            ->required()
            ->check(CLI::IsMember({"on", "off"}));
        importTrace = bench->add_subcommand(
            "import-trace", "add a device made from a --trace file: its chip, record and port");
        importTrace->add_option("FILE", traceToImport, "the trace (JSON lines)")
            ->required()
            ->check(CLI::ExistingFile);
        importTrace->add_option("DEVICE", request.benchDevice, "the new device's folder name")
            ->required();
    }

    // Each command shows its own notes and example, not the program's footer.
    for (CLI::App* command : app.get_subcommands({})) {
        command->footer(FooterOf(command->get_name()));
        for (CLI::App* below : command->get_subcommands({}))
            below->footer(FooterOf(command->get_name()));
    }

    const auto refused = [&](std::string message) {
        return ParseOutcome{false, ExitCode(ExitStatus::UsageError), std::move(message),
                            AsksForJson(argc, argv)};
    };
    // CLI11 would only say that the word was not expected.
    if (!word.empty()) {
        std::string names;
        bool known = false;
        for (const CLI::App* command : app.get_subcommands({})) {
            known = known || command->get_name() == word;
            names += (names.empty() ? "" : ", ") + command->get_name();
        }
        if (!known)
            return refused("unknown command '" + word + "'; the commands are " + names);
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
        std::ostringstream message;
        const int code = app.exit(error, std::cout, message);
        if (code == 0)
            return ParseOutcome{false, 0, {}, false};
        std::string text = message.str();
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return refused(text);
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
        return refused(backend.usageError);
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

    std::string error;
    if (!CollectFieldEdits(fields, request.fieldEdits, error))
        return refused(error);
    return ParseOutcome{true, ExitCode(ExitStatus::Success), {}, request.json};
}

}  // namespace lorvane::cli
