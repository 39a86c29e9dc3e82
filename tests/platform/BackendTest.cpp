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

namespace lorvane {
namespace {

using platform::BackendKind;
using platform::BackendOptionId;
using platform::GivenBackendOption;

struct ChoiceCase {
    const char* what;
    std::vector<GivenBackendOption> given;
    std::optional<BackendKind> kind;  // empty: a usage error
    std::filesystem::path benchFolder;
};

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
        if (!c.kind) {
            EXPECT_FALSE(parse.choice);
            EXPECT_TRUE(parse.usageError.has_value());
            continue;
        }
        ASSERT_TRUE(parse.choice);
        EXPECT_EQ(parse.choice->kind, *c.kind);
        EXPECT_EQ(parse.choice->benchFolder, c.benchFolder);
        EXPECT_FALSE(parse.usageError.has_value());
    }
}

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
        EXPECT_EQ(parse.language, c.language);
    }
}

// The language is read from the arguments before they are parsed, wherever --lang stands.
TEST(BackendChoice, TheLanguageIsFoundBeforeTheParse) {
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
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(platform::LanguageOnCommandLine(c.arguments), c.language);
    }
}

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
        ASSERT_EQ(parse.choice.has_value(), c.accepted);
        if (parse.choice) {
            EXPECT_EQ(parse.choice->traceFile, c.traceFile);
        }
    }
}

TEST(BackendChoice, OnlyTheBenchGivesBenchControlOverItsFolder) {
    std::string failure;
    const auto real = platform::CreateBackend({BackendKind::RealSystem, {}, {}}, failure);
    ASSERT_NE(real, nullptr) << failure;
    EXPECT_EQ(real->Bench(), nullptr);

    testing::TemporaryBench scratch;
    const std::filesystem::path folder = scratch.Root() / "chosen";
    const auto bench = platform::CreateBackend({BackendKind::SimulatedBench, folder, {}}, failure);
    ASSERT_NE(bench, nullptr) << failure;
    platform::BenchControl* control = bench->Bench();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Folder(), folder);
    EXPECT_TRUE(control->Unplug("03-qx75"));
    EXPECT_FALSE(std::filesystem::exists(folder / "03-qx75"));
    EXPECT_FALSE(control->Unplug("03-qx75"));
    EXPECT_TRUE(control->Plug("03-qx75"));
    EXPECT_TRUE(std::filesystem::exists(folder / "03-qx75" / "device.ini"));
}

}  // namespace
}  // namespace lorvane
