// SPDX-License-Identifier: Apache-2.0
// The command line of lorvane-cli:
//   lorvane-cli [--simulate | --bench DIR] [--json] COMMAND [OPTIONS]
// parsed into one request. Parsing never touches the system; it refuses what cannot be run as
// given (unknown options, a missing argument, a field text that the form would not take).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/FieldEdits.h"
#include "cli/ProductionCommandLine.h"
#include "platform/BackendChoice.h"

namespace lorvane::cli {

enum class Command {
    List,
    Read,
    Defaults,
    Write,
    Save,
    Verify,
    Backup,
    Restore,
    GenerateDriver,
    UdevRule,
    History,
    BenchPlug,
    BenchUnplug,
    BenchFault,
    BenchImportTrace,
};

// Which device a command works on: the index that `list` shows, or the device that owns a port.
// Neither: the device that a rebuild of the tree selects (the last).
struct DeviceTarget {
    std::optional<std::size_t> deviceIndex;
    std::optional<std::string> portName;
};

struct CliRequest {
    platform::BackendChoice backend;
    // --lang; none: the locale's language.
    std::optional<Language> language;
    bool json = false;
    Command command = Command::List;
    DeviceTarget target;
    // write: the .cfg file loaded into the form before the field options, and whether a file
    // saved from another chip than the target may be written; verify: the file compared with.
    std::optional<std::filesystem::path> fromFile;
    bool anyFamily = false;
    // write --from: keep the chip's own serial string instead of the file's.
    bool keepSerial = false;
    // write and generate-driver: the form changes, in the order they are made.
    std::vector<FieldEdit> fieldEdits;
    // write: check the serial auto-increment box.
    bool autoSerial = false;
    // save and backup: the file and whether an existing one may be replaced; restore: the backup.
    std::filesystem::path saveFile;
    bool force = false;
    // generate-driver: answer the install question with Yes.
    bool install = false;
    // udev-rule: the IDs of the rule line, and whether to add it to the local rules file.
    std::uint16_t ruleVendorId = 0;
    std::optional<std::uint16_t> ruleProductId;
    bool installRule = false;
    // udev-rule --install --rules-dir: the folder the local rules file goes into instead of the
    // system's.
    std::optional<std::filesystem::path> rulesFolder;
    // bench plug (a template device), unplug, fault and import-trace (a bench device).
    std::string benchDevice;
    std::string faultKind;
    bool faultOn = false;
    // bench import-trace: the trace the device is made from.
    std::filesystem::path traceToImport;
    // job, produce and report; command None for every other command.
    ProductionRequest production;
};

struct ParseOutcome {
    // False: nothing to run (help was shown, or the command line was refused).
    bool run = false;
    int exitCode = 0;
    // Why the command line was refused (empty when it was not), and whether it asked for JSON.
    std::string usageError;
    bool json = false;
};

ParseOutcome ParseCommandLine(int argc, char** argv, CliRequest& request);

}  // namespace lorvane::cli
