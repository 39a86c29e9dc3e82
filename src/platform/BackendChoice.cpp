// The one rule that turns the given platform options into a choice (see BackendChoice.h).
#include "platform/BackendChoice.h"

namespace lorvane::platform {

namespace {

BackendChoiceParse Refused(std::string usageError) {
    return BackendChoiceParse{std::nullopt, std::move(usageError)};
}

}  // namespace

BackendChoiceParse ParseBackendChoice(std::span<const GivenBackendOption> given) {
    bool simulate = false;
    std::optional<std::filesystem::path> benchFolder;
    for (const GivenBackendOption& option : given) {
        switch (option.id) {
            case BackendOptionId::Simulate:
                simulate = true;
                break;
            case BackendOptionId::Bench:
                if (benchFolder)
                    return Refused("--bench is given more than once");
                if (option.value.empty())
                    return Refused("--bench needs a folder");
                benchFolder = option.value;
                break;
        }
    }
    if (simulate && benchFolder)
        return Refused("--simulate and --bench exclude each other");
    BackendChoice choice;
    if (simulate || benchFolder) {
        choice.kind = BackendKind::SimulatedBench;
        choice.benchFolder = benchFolder.value_or(std::filesystem::path());
    }
    return BackendChoiceParse{choice, {}};
}

}  // namespace lorvane::platform
