// SPDX-License-Identifier: Apache-2.0
// The one rule that turns the given platform options into a choice (see BackendChoice.h).
#include "platform/BackendChoice.h"

#include "core/text/PathText.h"

namespace lorvane::platform {

namespace {

struct LanguageName {
    std::string_view name;
    Language language;
};

constexpr LanguageName kLanguageNames[] = {{"zh", Language::Chinese}, {"en", Language::English}};

std::optional<Language> LanguageNamed(std::string_view name) {
    for (const LanguageName& entry : kLanguageNames) {
        if (entry.name == name)
            return entry.language;
    }
    return std::nullopt;
}

BackendChoiceParse Refused(std::string usageError) {
    return BackendChoiceParse{std::nullopt, std::move(usageError), std::nullopt};
}

}  // namespace

BackendChoiceParse ParseBackendChoice(std::span<const GivenBackendOption> given) {
    bool simulate = false;
    std::optional<std::filesystem::path> benchFolder;
    std::optional<std::filesystem::path> traceFile;
    std::optional<Language> language;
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
                // UTF-8 on every system: a Windows program converts its wide arguments.
                benchFolder = PathFromUtf8(option.value);
                break;
            case BackendOptionId::Trace:
                if (traceFile)
                    return Refused("--trace is given more than once");
                if (option.value.empty())
                    return Refused("--trace needs a file");
                traceFile = PathFromUtf8(option.value);
                break;
            case BackendOptionId::Lang:
                if (language)
                    return Refused("--lang is given more than once");
                language = LanguageNamed(option.value);
                if (!language)
                    return Refused("--lang takes zh or en");
                break;
        }
    }
    if (simulate && benchFolder)
        return Refused("--simulate and --bench exclude each other");
    BackendChoice choice;
    choice.traceFile = traceFile.value_or(std::filesystem::path());
    if (simulate || benchFolder) {
        choice.kind = BackendKind::SimulatedBench;
        choice.benchFolder = benchFolder.value_or(std::filesystem::path());
    }
    return BackendChoiceParse{choice, {}, language};
}

}  // namespace lorvane::platform
