// SPDX-License-Identifier: Apache-2.0
// The backend chooser: the platform options turned into a choice, and which services each choice
// gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TemporaryBench.h"
#include "platform/Backend.h"
#include "platform/PortLibraryFile.h"

namespace lorvane {
namespace {

using platform::BackendKind;
using platform::BackendOptionId;
using platform::GivenBackendOption;

// One row of the table. The bench folder is compared just for rows with a kind, since a refused
// row has no choice to hold it.
struct ChoiceCase {
    const char* what;
    std::vector<GivenBackendOption> given;
    std::optional<BackendKind> kind;  // empty: a usage error
    std::filesystem::path benchFolder;
};

// A repeated --simulate is accepted because it says the same thing again, while a second --bench
// is refused. The two together are refused in either order, so neither silently wins.
TEST(BackendChoice, TheGivenOptionsMakeOneChoiceOrAUsageError) {
    const ChoiceCase cases[] = {
        {"no option", {}, BackendKind::RealSystem, {}},
        {"--simulate", {{BackendOptionId::Simulate, ""}}, BackendKind::SimulatedBench, {}},
        {"--simulate twice",
         {{BackendOptionId::Simulate, ""}, {BackendOptionId::Simulate, ""}},
         BackendKind::SimulatedBench,
         {}},
        {"--bench DIR", {{BackendOptionId::Bench, "lab"}}, BackendKind::SimulatedBench, "lab"},
        {"--simulate --bench DIR",
         {{BackendOptionId::Simulate, ""}, {BackendOptionId::Bench, "lab"}},
         std::nullopt,
         {}},
        {"--bench DIR --simulate",
         {{BackendOptionId::Bench, "lab"}, {BackendOptionId::Simulate, ""}},
         std::nullopt,
         {}},
        {"--bench twice",
         {{BackendOptionId::Bench, "a"}, {BackendOptionId::Bench, "b"}},
         std::nullopt,
         {}},
        {"--bench with an empty DIR", {{BackendOptionId::Bench, ""}}, std::nullopt, {}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::BackendChoiceParse parse = platform::ParseBackendChoice(c.given);
        // A refused row must give an error and no choice. The loop goes on from here because the
        // checks below dereference the choice.
        if (!c.kind) {
            EXPECT_FALSE(parse.choice);
            EXPECT_TRUE(parse.usageError.has_value());
            continue;
        }
        // Fatal on purpose: the next lines read through the optional.
        ASSERT_TRUE(parse.choice);
        EXPECT_EQ(parse.choice->kind, *c.kind);
        EXPECT_EQ(parse.choice->benchFolder, c.benchFolder);
        EXPECT_FALSE(parse.usageError.has_value());
    }
}

// The language is apart from the backend, so --lang goes with --bench or stands alone, where the
// choice is still made. Values match exactly: en is taken, EN is not.
TEST(BackendChoice, LangChoosesTheLanguageOrIsAUsageError) {
    struct Case {
        const char* what;
        std::vector<GivenBackendOption> given;
        bool accepted;
        std::optional<Language> language;
    };
    const Case cases[] = {
        {"no --lang", {{BackendOptionId::Simulate, ""}}, true, std::nullopt},
        {"--lang zh", {{BackendOptionId::Lang, "zh"}}, true, Language::Chinese},
        {"--lang en with --bench",
         {{BackendOptionId::Lang, "en"}, {BackendOptionId::Bench, "lab"}},
         true,
         Language::English},
        {"--lang fr", {{BackendOptionId::Lang, "fr"}}, false, std::nullopt},
        {"--lang EN", {{BackendOptionId::Lang, "EN"}}, false, std::nullopt},
        {"--lang twice",
         {{BackendOptionId::Lang, "en"}, {BackendOptionId::Lang, "zh"}},
         false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::BackendChoiceParse parse = platform::ParseBackendChoice(c.given);
        EXPECT_EQ(parse.choice.has_value(), c.accepted);
        EXPECT_EQ(parse.usageError.has_value(), !c.accepted);
        // The language sits in the parse result beside the choice, so it can be checked for
        // refused rows too. With --lang en and then --lang zh it must be empty, not the first
        // value that was seen.
        EXPECT_EQ(parse.language, c.language);
    }
}

// The language is read from the arguments before they are parsed, wherever --lang stands.
TEST(BackendChoice, TheLanguageIsFoundBeforeTheParse) {
    // Both spellings count, --lang en and --lang=en. A value that is unknown or not there gives no
    // language rather than an error, and --language is not taken for --lang.
    const struct {
        std::vector<std::string_view> arguments;
        std::optional<Language> language;
    } cases[] = {
        {{"read", "--port", "ttyUSB5"}, std::nullopt},
        {{"--lang", "en", "read"}, Language::English},
        {{"read", "--lang", "zh"}, Language::Chinese},
        {{"--lang=en", "list"}, Language::English},
        {{"--lang", "fr", "list"}, std::nullopt},
        {{"list", "--lang"}, std::nullopt},
        {{"--language", "en"}, std::nullopt},
        // After "--" an argument is no option.
        {{"produce", "job", "--on-pass", "x", "--", "--lang", "en"}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Reading the last argument as the label needs a non-empty argument list, so a new row
        // must hold at least one.
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(platform::LanguageOnCommandLine(c.arguments), c.language);
    }
}

// The trace file goes with the real system and with a bench alike. An empty name and a second
// --trace are refused.
TEST(BackendChoice, TraceNamesOneFileWithEitherBackend) {
    struct Case {
        const char* what;
        std::vector<GivenBackendOption> given;
        bool accepted;
        std::filesystem::path traceFile;
    };
    const Case cases[] = {
        {"no --trace", {}, true, {}},
        {"--trace on the real system", {{BackendOptionId::Trace, "t.jsonl"}}, true, "t.jsonl"},
        {"--trace with --bench",
         {{BackendOptionId::Bench, "lab"}, {BackendOptionId::Trace, "t.jsonl"}},
         true,
         "t.jsonl"},
        {"--trace with an empty FILE", {{BackendOptionId::Trace, ""}}, false, {}},
        {"--trace twice",
         {{BackendOptionId::Trace, "a"}, {BackendOptionId::Trace, "b"}},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::BackendChoiceParse parse = platform::ParseBackendChoice(c.given);
        // Refused rows have no choice to look into, so the file is compared just where one exists.
        ASSERT_EQ(parse.choice.has_value(), c.accepted);
        if (parse.choice) {
            EXPECT_EQ(parse.choice->traceFile, c.traceFile);
        }
    }
}

// The folder of the maker's library: absolute only (a relative one would follow the folder the
// program is started from), once, and never with a bench, whose library is the simulator.
TEST(BackendChoice, LibraryFolderIsOneAbsoluteFolderForTheRealSystem) {
#ifdef _WIN32
    const std::string absolute = "C:\\Program Files\\ZOQ";
    // Two of these look absolute but are not: \ZOQ has a root but no drive, and C:ZOQ names a
    // drive but is relative to the current folder on it.
    const std::vector<std::string> notAbsolute = {"ZOQ", "\\ZOQ", "C:ZOQ", ".\\ZOQ", ""};
#else
    const std::string absolute = "/opt/zoq/lib";
    const std::vector<std::string> notAbsolute = {"zoq", "./zoq", "../lib", ""};
#endif
    const platform::BackendChoiceParse accepted = platform::ParseBackendChoice(
        std::vector<GivenBackendOption>{{BackendOptionId::LibraryFolder, absolute}});
    ASSERT_TRUE(accepted.choice);
    EXPECT_EQ(accepted.choice->kind, BackendKind::RealSystem);
    EXPECT_EQ(accepted.choice->libraryFolder, std::filesystem::path(absolute));
    // Without the option the folder stays empty, which is how a caller can tell that none was
    // named.
    EXPECT_EQ(platform::ParseBackendChoice({}).choice->libraryFolder, std::filesystem::path());

    // Pairs the options with the message they must give, so a refusal for the wrong reason fails
    // the test as well.
    struct Refusal {
        std::vector<GivenBackendOption> given;
        MessageId why;
    };
    std::vector<Refusal> refused;
    for (const std::string& folder : notAbsolute)
        refused.push_back(
            {{{BackendOptionId::LibraryFolder, folder}}, MessageId::LibraryFolderNotAbsolute});
    // The same folder both times: it is the repetition that is refused, not a difference between
    // the two values.
    refused.push_back(
        {{{BackendOptionId::LibraryFolder, absolute}, {BackendOptionId::LibraryFolder, absolute}},
         MessageId::LibraryFolderGivenTwice});
    // Either way of asking for a bench conflicts with the folder. This row has the bench option
    // first and the next has it last, so the order must not matter.
    refused.push_back(
        {{{BackendOptionId::Simulate, ""}, {BackendOptionId::LibraryFolder, absolute}},
         MessageId::LibraryFolderWithBench});
    refused.push_back(
        {{{BackendOptionId::LibraryFolder, absolute}, {BackendOptionId::Bench, "lab"}},
         MessageId::LibraryFolderWithBench});
    for (const Refusal& refusal : refused) {
        SCOPED_TRACE(refusal.given.back().value);
        const platform::BackendChoiceParse parse = platform::ParseBackendChoice(refusal.given);
        EXPECT_FALSE(parse.choice);
        EXPECT_EQ(parse.usageError, refusal.why);
    }
}

// The real system loads the maker's library from the folder named, and from nowhere else.
TEST(BackendChoice, TheRealSystemLoadsTheMakersLibraryFromTheNamedFolder) {
    // The simulator's own library stands in for the maker's: its folder is one place where a
    // library that loads is known to be.
    const std::filesystem::path simulatorFolder =
        platform::SimulatedPortLibraryFile().parent_path();
    // Just the root of this temporary bench is used, as an existing folder without the library in
    // it. It must outlive the loop that names it.
    testing::TemporaryBench empty;
    struct Case {
        std::filesystem::path folder;
        bool loads;
    };
    for (const Case& c : {Case{simulatorFolder, true}, Case{empty.Root(), false}}) {
        SCOPED_TRACE(c.folder.string());
        // The kind keeps its default; the folder is the one thing that differs between the two
        // cases.
        platform::BackendChoice choice;
        choice.libraryFolder = c.folder;
        std::string failure;
        // Creating the backend must succeed in both cases. A folder without the library shows up
        // later, when the host opens it.
        const auto real = platform::CreateBackend(choice, failure);
        ASSERT_NE(real, nullptr) << failure;
        platform::PortLibraryLoad load = real->Host().OpenPortLibrary();
        EXPECT_EQ(load.library != nullptr, c.loads) << load.failure;
        // The file tried is reported after a failed load too, and must lie in the named folder in
        // both cases. The folders are compared on disk, so a different spelling of the same one
        // still passes.
        EXPECT_EQ(std::filesystem::equivalent(load.file.parent_path(), c.folder), true)
            << load.file.string();
    }
}

// A null bench control is how callers learn that they are on the real system, so there it must be
// null and not an object that refuses.
TEST(BackendChoice, OnlyTheBenchGivesBenchControlOverItsFolder) {
    std::string failure;
    const auto real = platform::CreateBackend({BackendKind::RealSystem, {}, {}, {}}, failure);
    ASSERT_NE(real, nullptr) << failure;
    EXPECT_EQ(real->Bench(), nullptr);

    testing::TemporaryBench scratch;
    // This folder does not exist yet. Creating the backend has to fill it, or there would be no
    // 03-qx75 to unplug below.
    const std::filesystem::path folder = scratch.Root() / "chosen";
    const auto bench =
        platform::CreateBackend({BackendKind::SimulatedBench, folder, {}, {}}, failure);
    ASSERT_NE(bench, nullptr) << failure;
    platform::BenchControl* control = bench->Bench();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Folder(), folder);
    // The order matters: the first unplug removes the device's folder, the second finds nothing
    // and says so, and the plug brings the folder back with its description.
    EXPECT_TRUE(control->Unplug("03-qx75"));
    EXPECT_FALSE(std::filesystem::exists(folder / "03-qx75"));
    EXPECT_FALSE(control->Unplug("03-qx75"));
    EXPECT_TRUE(control->Plug("03-qx75"));
    EXPECT_TRUE(std::filesystem::exists(folder / "03-qx75" / "device.ini"));
}

}  // namespace
}  // namespace lorvane
