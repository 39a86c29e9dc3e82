// SPDX-License-Identifier: Apache-2.0
// The production commands of lorvane-cli on the command line:
//   job create NAME --from FILE.cfg (--serial-prefix P --serial-first N --serial-width W
//              [--serial-last N] [--serial-base 10|16] | --serial-list FILE) [--store S]
//   job list | job show NAME | job close NAME | job reopen NAME   [--store S]
//   job release NAME --station S   [--store S]
//   produce NAME [--station NAME] [--operator NAME] [--count N] [--jobs N] [--include-present]
//           [--store S] [--reprogram | --verify-only]
//           [--on-pass PROGRAM [ARG...]] [--on-fail PROGRAM [ARG...]]
//   report NAME [--csv FILE] [--store S]
// The commands that change a job take --operator too: the person the job's events name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace lorvane::cli {

enum class ProductionCommand {
    None,
    JobCreate,
    JobList,
    JobShow,
    JobClose,
    JobReopen,
    JobRelease,
    Produce,
    Report,
};

struct ProductionRequest {
    ProductionCommand command = ProductionCommand::None;
    // --store: a file or a postgresql:// URL; empty: $XDG_DATA_HOME/lorvane/production.db.
    std::string store;
    std::string job;
    // job create
    std::string fromFile;
    std::string serialPrefix;
    std::uint64_t serialFirst = 0;
    std::uint32_t serialWidth = 0;
    std::optional<std::uint64_t> serialLast;
    std::uint32_t serialBase = 10;
    std::optional<std::string> serialListFile;
    // produce, job release; for produce an empty station is the host name and a number.
    std::string station;
    // Who runs the station or changes the job; empty: the system's user name for job events.
    std::string operatorName;
    std::optional<std::size_t> count;
    // At most this many units at once; 0: every chip present.
    std::size_t jobs = 0;
    bool includePresent = false;
    // Program chips that already hold the job's profile and a passed serial again.
    bool reprogram = false;
    // Check each chip against the golden profile and the store without writing.
    bool verifyOnly = false;
    // The line's programs run for each passed or failed unit (--on-pass, --on-fail).
    std::vector<std::string> onPass;
    std::vector<std::string> onFail;
    // report
    std::optional<std::string> csvFile;
};

// The subcommands, as CLI11 holds them until the parse is done.
struct ProductionSubcommands {
    CLI::App* jobCreate = nullptr;
    CLI::App* jobList = nullptr;
    CLI::App* jobShow = nullptr;
    CLI::App* jobClose = nullptr;
    CLI::App* jobReopen = nullptr;
    CLI::App* jobRelease = nullptr;
    CLI::App* produce = nullptr;
    CLI::App* report = nullptr;
};

// Declares on `app` the command that `commandWord` names, or every command when `everyCommand`
// (for the help and the list of commands), and the options (and the job subcommands) of the named
// one, storing into `request`. The subcommands of a command that is not named stay null: it is
// never entered.
ProductionSubcommands AddProductionCommands(CLI::App& app, ProductionRequest& request,
                                            std::string_view commandWord, bool everyCommand);

// After the parse: which production command was given, if any.
void TakeProductionCommand(const ProductionSubcommands& subcommands, ProductionRequest& request);

}  // namespace lorvane::cli
