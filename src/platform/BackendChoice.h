// SPDX-License-Identifier: Apache-2.0
// Which platform a program runs on, as its command line asks: the real system, the default
// simulated bench (--simulate) or the bench in a folder (--bench DIR), whether the calls into the
// port library are recorded (--trace FILE), the folder of the maker's port library on the real
// system (--library-folder DIR, else the program's own folder on Windows and the system's library
// path on Linux), and the language of the texts (--lang zh|en, else the locale's). Both programs
// declare the
// options from kBackendOptions, so their help lists the same options, and hand what was given to
// ParseBackendChoice, so that one rule turns them into a choice.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/form/Messages.h"

namespace lorvane::platform {

enum class BackendKind { RealSystem, SimulatedBench };

struct BackendChoice {
    BackendKind kind = BackendKind::RealSystem;
    // The bench folder; empty: the default bench ($XDG_DATA_HOME/lorvane/bench).
    std::filesystem::path benchFolder;
    // The file that every call into the port library is appended to; empty: none is recorded.
    std::filesystem::path traceFile;
    // The absolute folder the maker's port library is loaded from; empty: its usual place.
    std::filesystem::path libraryFolder;
};

enum class BackendOptionId { Simulate, Bench, Trace, LibraryFolder, Lang };

struct BackendOption {
    BackendOptionId id;
    const char* name;       // without the leading "--"
    const char* valueName;  // null for a flag
    MessageId help;
};

inline constexpr BackendOption kBackendOptions[] = {
    {BackendOptionId::Simulate, "simulate", nullptr, MessageId::SimulateOption},
    {BackendOptionId::Bench, "bench", "DIR", MessageId::BenchOption},
    {BackendOptionId::Trace, "trace", "FILE", MessageId::TraceOption},
    {BackendOptionId::LibraryFolder, "library-folder", "DIR", MessageId::LibraryFolderOption},
    {BackendOptionId::Lang, "lang", "zh|en", MessageId::LangOption},
};

// One option as it was given: its value is the folder for --bench or the file for --trace (UTF-8;
// on Linux any bytes), empty for --simulate.
struct GivenBackendOption {
    BackendOptionId id;
    std::string value;
};

// The choice, or the usage error when the options cannot be combined.
struct BackendChoiceParse {
    std::optional<BackendChoice> choice;
    // Why the options cannot be combined, when `choice` is not set; each program renders it in
    // the language of its command line.
    std::optional<MessageId> usageError = std::nullopt;
    // The language --lang asks for; none: the locale's (see ChosenLanguage).
    std::optional<Language> language = std::nullopt;
};

// No option: the real system. --simulate: the default bench. --bench DIR: that bench. Refused:
// --simulate together with --bench, --bench more than once, and --bench with an empty DIR (an
// unset variable in a script must not silently mean the default bench). --trace takes a file,
// once, with either backend. --library-folder takes an absolute folder, once, and only for the
// real system: the bench loads its own simulator. --lang takes zh or en, once.
BackendChoiceParse ParseBackendChoice(std::span<const GivenBackendOption> given);

// The language that --lang asks for, read from the arguments before they are parsed, so that a
// program's help and usage errors are in that language too: the value of the first "--lang V" or
// "--lang=V" before "--". None when there is none or it names no language (the parse refuses that
// one, in the system's language).
std::optional<Language> LanguageOnCommandLine(std::span<const std::string_view> arguments);

}  // namespace lorvane::platform
