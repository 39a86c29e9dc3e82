// SPDX-License-Identifier: Apache-2.0
// The one rule that turns the given platform options into a choice (see BackendChoice.h).
#include "platform/BackendChoice.h"

#include "core/text/PathText.h"

namespace lorvane::platform {

namespace {

// Turns the given options into one BackendChoice or one usage error. ParseBackendChoice first
// collects each value in an optional, which also reveals a repeated option, then checks the
// combinations, and only then fills in the choice. LanguageOnCommandLine is a separate scan over
// the raw arguments that can run before any parsing; both look names up through LanguageNamed, so
// they accept the same languages.
struct LanguageName {
    std::string_view name;
    Language language;
};

constexpr LanguageName kLanguageNames[] = {{"zh", Language::Chinese}, {"en", Language::English}};

// The match is exact and case-sensitive: "en" is found, while "EN" and "en_US" give none.
std::optional<Language> LanguageNamed(std::string_view name) {
    for (const LanguageName& entry : kLanguageNames) {
        if (entry.name == name)
            return entry.language;
    }
    return std::nullopt;
}

// A refusal carries neither a choice nor a language, even if a valid --lang came earlier.
BackendChoiceParse Refused(MessageId usageError) {
    return BackendChoiceParse{std::nullopt, usageError, std::nullopt};
}

}  // namespace

BackendChoiceParse ParseBackendChoice(std::span<const GivenBackendOption> given) {
    bool simulate = false;
    std::optional<std::filesystem::path> benchFolder;
    std::optional<std::filesystem::path> traceFile;
    std::optional<std::filesystem::path> libraryFolder;
    std::optional<Language> language;
    for (const GivenBackendOption& option : given) {
        switch (option.id) {
            case BackendOptionId::Simulate:
                // Setting a flag again changes nothing, so a repeated --simulate is accepted,
                // unlike the options with values.
                simulate = true;
                break;
            case BackendOptionId::Bench:
                // Repetition is checked before the value, so a second --bench with an empty folder
                // is reported as given twice.
                if (benchFolder)
                    return Refused(MessageId::BenchGivenTwice);
                if (option.value.empty())
                    return Refused(MessageId::BenchNeedsFolder);
                // UTF-8 on every system: a Windows program converts its wide arguments.
                benchFolder = PathFromUtf8(option.value);
                break;
            case BackendOptionId::Trace:
                if (traceFile)
                    return Refused(MessageId::TraceGivenTwice);
                if (option.value.empty())
                    return Refused(MessageId::TraceNeedsFile);
                // A trace is written as the command runs, beside what it prints.
                if (option.value == "-")
                    return Refused(MessageId::TraceNotStandardOutput);
                traceFile = PathFromUtf8(option.value);
                break;
            case BackendOptionId::LibraryFolder:
                if (libraryFolder)
                    return Refused(MessageId::LibraryFolderGivenTwice);
                // An empty value needs no check of its own: an empty path is not absolute and is
                // refused below.
                libraryFolder = PathFromUtf8(option.value);
                // A relative folder would depend on the folder the program is started from, which
                // whoever starts it chooses.
                if (!libraryFolder->is_absolute())
                    return Refused(MessageId::LibraryFolderNotAbsolute);
                break;
            case BackendOptionId::Lang:
                if (language)
                    return Refused(MessageId::LangGivenTwice);
                // An unknown name leaves `language` unset but returns at once, so a set `language`
                // reliably means that --lang was already given.
                language = LanguageNamed(option.value);
                if (!language)
                    return Refused(MessageId::LangUnknown);
                break;
        }
    }
    // Combinations are checked after the loop, so the order of the options does not matter. When
    // --simulate, --bench and --library-folder are all given, this error is the one reported.
    if (simulate && benchFolder)
        return Refused(MessageId::SimulateAndBench);
    if (libraryFolder && (simulate || benchFolder))
        return Refused(MessageId::LibraryFolderWithBench);
    BackendChoice choice;
    // An empty path stands for an option that was not given; CreateBackend tests traceFile for
    // exactly that.
    choice.traceFile = traceFile.value_or(std::filesystem::path());
    choice.libraryFolder = libraryFolder.value_or(std::filesystem::path());
    if (simulate || benchFolder) {
        choice.kind = BackendKind::SimulatedBench;
        // With --simulate alone the folder stays empty, which selects the default bench.
        choice.benchFolder = benchFolder.value_or(std::filesystem::path());
    }
    return BackendChoiceParse{choice, std::nullopt, language};
}

std::optional<Language> LanguageOnCommandLine(std::span<const std::string_view> arguments) {
    constexpr std::string_view kOption = "--lang";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--")
            break;
        // The first --lang that has a value decides, even when it names no language. As the last
        // argument, with nothing after it, it matches neither test and the result is none.
        if (argument == kOption && i + 1 < arguments.size())
            return LanguageNamed(arguments[i + 1]);
        // The "=" must follow directly: "--lang=en" yields "en", while "--language=en" leaves
        // "uage=en" and is passed over.
        if (argument.starts_with(kOption) && argument.substr(kOption.size()).starts_with('='))
            return LanguageNamed(argument.substr(kOption.size() + 1));
    }
    return std::nullopt;
}

}  // namespace lorvane::platform
