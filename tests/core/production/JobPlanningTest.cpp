// SPDX-License-Identifier: Apache-2.0
// Planning a job from a golden profile and a typed serial plan, and the job's report as CSV.
#include <gtest/gtest.h>

#include "core/production/JobPlanning.h"
#include "core/production/ReportCsv.h"
#include "support/GoldenProfiles.h"
#include "support/ScopedLanguage.h"

namespace lorvane::testing {
namespace {

// Checks how a job request becomes a plan or a refusal, and how a job's units become CSV text. The
// two builders here fill a request for either a counted range of serials or a typed list, and
// PlanJob reads the chip family from the profile and tests the serials against it. A refusal
// carries a problem code and a message, while an accepted request has an empty message and a
// filled plan. The tables therefore use an empty expected message for acceptance. Messages are
// compared in English, so those tests select that language first.
JobRequest Counter(std::string name, std::string profile, std::string prefix, std::uint32_t width,
                   std::optional<std::uint64_t> last = std::nullopt) {
    JobRequest request;
    request.name = std::move(name);
    request.profile = std::move(profile);
    request.serialPrefix = std::move(prefix);
    request.serialWidth = width;
    request.serialLast = last;
    return request;
}

// Only the list is set, so the prefix, width and range keep their defaults and the plan has to
// come from the list's lines.
JobRequest List(std::string profile, std::string list) {
    JobRequest request;
    request.name = "job";
    request.profile = std::move(profile);
    request.serialList = std::move(list);
    return request;
}

TEST(PlanJob, TakesTheFamilyFromTheProfileAndRefusesWhatWouldFailEveryUnit) {
    const ScopedLanguage english(Language::English);
    struct Case {
        const char* name;
        std::string profile;
        const char* prefix;
        std::uint32_t width;
        std::optional<std::uint64_t> last;
        JobPlanProblem expected;
        const char* message;
    };
    // A counted serial is as long as its prefix plus its width: LN34 with width 4 gives 8
    // characters and fits a compact block, while LN345 gives 9 and is refused. Each refused row is
    // meant to fail for one reason, so the expected problem also shows which check caught it.
    const Case cases[] = {
        {"full", kFullGolden, "LN3", 4, std::nullopt, JobPlanProblem::None, ""},
        {"compact fits 8", kCompactGolden, "LN34", 4, 20, JobPlanProblem::None, ""},
        {"compact 9", kCompactGolden, "LN345", 4, std::nullopt, JobPlanProblem::SerialPlan,
         "the serials have 9 characters; the family's serial block holds 8"},
        {"no ChipType", "[MODULE]\r\nVid=1234\r\n", "LN", 2, std::nullopt,
         JobPlanProblem::NoChipFamily, "names no chip family (ChipType)"},
        {"prefix beyond Latin-1", kFullGolden, "中", 4, std::nullopt, JobPlanProblem::SerialPlan,
         "the serial prefix may hold only printable ASCII"},
        {"prefix with a comma", kFullGolden, "L,", 4, std::nullopt, JobPlanProblem::SerialPlan,
         "other than , \" and ;"},
        {"no such family", "[MODULE]\r\nChipType=QX99\r\nVid=1234\r\n", "LN", 4, std::nullopt,
         JobPlanProblem::UnknownFamily, "chip family QX99 is not one Lorvane knows"},
        {"no configuration memory", "[MODULE]\r\nChipType=QX70\r\nVid=1234\r\n", "LN", 4,
         std::nullopt, JobPlanProblem::NotConfigurable, "chip family QX70 has no configuration"},
        // A QX71 keeps full-layout files but a compact record: its serial block holds 8.
        {"file layout wider than the chip's",
         "[MODULE]\r\nChipType=QX71\r\nVid=1234\r\nPid=0001\r\nBCD=0443\r\nPower=100\r\n", "LN345",
         4, std::nullopt, JobPlanProblem::SerialPlan,
         "the serials have 9 characters; the family's serial block holds 8"},
        {"no VID", "[MODULE]\r\nChipType=QX62\r\nPid=0001\r\nBCD=0443\r\nPower=100\r\n", "LN", 4,
         std::nullopt, JobPlanProblem::ProfileIncomplete, "leaves a required field empty"},
        {"compact power beyond 7 bits",
         "[MODULE]\r\nChipType=QX72\r\nVid=5E2B\r\nPid=4C0E\r\nPower=300\r\nSN=\r\nPROD=\r\n", "LN",
         4, std::nullopt, JobPlanProblem::ProfileIncomplete, "or out of range"},
    };
    for (const Case& c : cases) {
        const JobPlanResult result = PlanJob(Counter("job", c.profile, c.prefix, c.width, c.last));
        EXPECT_EQ(result.problem, c.expected) << c.name;
        // Expected messages are fragments and may stand anywhere in the text. An empty fragment is
        // found in every string, so accepted rows need the separate check below that nothing was
        // said.
        EXPECT_NE(result.message.find(c.message), std::string::npos)
            << c.name << ": " << result.message;
        if (c.expected == JobPlanProblem::None) {
            EXPECT_TRUE(result.message.empty()) << c.name;
        }
    }
    const JobPlanResult full = PlanJob(Counter("job", kFullGolden, "LN3", 4));
    EXPECT_EQ(full.plan.chipName, "QX62");
    EXPECT_EQ(full.plan.profile, kFullGolden);
    // No last number was requested, so the plan takes the largest one that four decimal digits can
    // hold, 9999. The first number defaults to 0.
    EXPECT_EQ(full.plan.serials, (SerialPlan{"LN3", 0, 4, 9999}));
    EXPECT_EQ(PlanJob(Counter("job", kCompactGolden, "LN34", 4, 20)).plan.profileLayout,
              ConfigLayout::Compact);
}

TEST(PlanJob, RefusesJobNamesThatAreNotOneLineOfOneToSixtyFourCharacters) {
    const ScopedLanguage english(Language::English);
    struct Case {
        const char* what;
        std::string name;
        const char* message;  // empty: accepted
    };
    // 64 characters of three bytes make 192 bytes, so this name passes only if the limit counts
    // characters and not bytes.
    std::string sixtyFourWide;
    for (int i = 0; i < 64; ++i)
        sixtyFourWide += "线";
    // The control character rows are valid UTF-8, so decoding alone does not refuse them; U+0085,
    // for one, is stored as the two bytes C2 85. The last rows are malformed in different ways: a
    // byte that cannot occur, a two-byte form of a one-byte character, an encoded surrogate, and a
    // three-byte character without its last byte.
    const Case cases[] = {
        {"plain", "line-3 job", ""},
        {"64 characters of 3 bytes", sixtyFourWide, ""},
        {"empty", "", "the job name must have 1 to 64 characters"},
        {"65 characters", std::string(65, 'j'), "the job name must have 1 to 64 characters"},
        {"100000 characters", std::string(100000, 'j'), "must have 1 to 64 characters"},
        {"blank", "  \u3000", "the job name is blank"},
        {"two lines", "job\nrm -rf", "the job name holds a control character"},
        {"escape sequence", "job\x1b[2J", "holds a control character"},
        {"C1 control", "job\u0085", "holds a control character"},
        {"delete", "job\x7f", "holds a control character"},
        {"invalid UTF-8", "job\xff", "the job name is not valid UTF-8"},
        {"overlong form", "job\xc0\xaf", "is not valid UTF-8"},
        {"surrogate", "job\xed\xa0\x80", "is not valid UTF-8"},
        {"cut character", "job\xe7\xba", "is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        // Profile and serials are the same valid ones in each row, so a refusal can come only from
        // the name.
        const JobPlanResult result = PlanJob(Counter(c.name, kFullGolden, "LN3", 4));
        // The first character of an empty message is the terminating zero, which reads as false
        // and so selects None.
        EXPECT_EQ(result.problem, *c.message ? JobPlanProblem::BadName : JobPlanProblem::None)
            << c.what;
        EXPECT_NE(result.message.find(c.message), std::string::npos)
            << c.what << ": " << result.message;
        if (!*c.message) {
            EXPECT_TRUE(result.message.empty()) << c.what;
        }
    }
}

TEST(PlanJob, ChecksAHexadecimalCounterAndACustomersListAgainstTheFamily) {
    const ScopedLanguage english(Language::English);
    JobRequest hexRequest = Counter("job", kFullGolden, "LN3", 3);
    // The first number is 160 in decimal. With base 16 and width 3 the open end becomes FFF, and
    // the first serial is padded to 0A0 after the prefix LN3.
    hexRequest.serialFirst = 0xA0;
    hexRequest.serialBase = kHexadecimalSerials;
    const JobPlanResult hex = PlanJob(hexRequest);
    EXPECT_EQ(hex.problem, JobPlanProblem::None) << hex.message;
    EXPECT_EQ(hex.plan.serials.last, 0xFFFu);
    EXPECT_EQ(SerialText(hex.plan.serials, hex.plan.serials.first), "LN30A0");

    struct Case {
        const char* what;
        std::string profile;
        std::string list;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {"list", kFullGolden, "CUST-001\r\nCUST-002\r\n", ""},
        // Line numbers are the file's, blank lines counted.
        {"duplicate", kFullGolden, "A1\n\nA2\nA1\n",
         "the serial A1 on line 4 is in the list twice"},
        {"separator", kFullGolden, "A1\nA\"2\n",
         "the serial A\"2 on line 2 is empty or holds a character other than printable ASCII"},
        {"control character shown escaped", kFullGolden, "A1\x1b[31m\n",
         "the serial A1\\x1b[31m on line 1 is empty"},
        {"too long for the family", kCompactGolden, "ABCDEFGH\nABCDEFGHI\n",
         "the serial ABCDEFGHI on line 2 has 9 characters; the family's serial block holds 8"},
        {"empty", kFullGolden, "\n\n", "the serial list holds no serial"},
    };
    for (const Case& c : cases) {
        const JobPlanResult result = PlanJob(List(c.profile, c.list));
        EXPECT_EQ(result.problem, *c.message ? JobPlanProblem::SerialPlan : JobPlanProblem::None)
            << c.what;
        // Only the start of the message is compared, so a row may leave out its tail. For an
        // accepted row this compares two empty strings, and the problem check above is what proves
        // acceptance.
        EXPECT_EQ(result.message.substr(0, std::string(c.message).size()), c.message) << c.what;
    }
    // B7 stands before A3 to show that the list's own order is kept and not sorted, since units
    // take serials in plan order.
    const JobPlanResult list = PlanJob(List(kFullGolden, "B7\nA3\n"));
    EXPECT_EQ(list.plan.serials, SerialPlan(std::vector<std::string>{"B7", "A3"}));
}

TEST(ReportCsv, QuotesOnlyTheFieldsThatNeedIt) {
    Job job;
    job.plan.name = "line, 3";
    UnitRecord pass;
    pass.station = "bench-1";
    // The number decides whether the serial is exported. This unit has one, so its text appears;
    // the failing unit has a text but no number, and its serial column stays empty.
    pass.serialNumber = 0;
    // The serial is held as one Latin-1 byte while the CSV is UTF-8, so E9 must come out as the
    // two bytes C3 A9.
    pass.serial = "LN3\xE9";  // Latin-1 e acute
    pass.outcome = UnitOutcome::Pass;
    pass.chipType = 0x60;
    UnitRecord fail;
    fail.outcome = UnitOutcome::Fail;
    fail.serial = "never shown without a number";
    fail.reason = "wrong \"family\"";
    const std::string csv = ReportCsv(job, {pass, fail});
    const std::string header =
        "job,station,serial,outcome,reason,port,instance_id,chip_type,chip_name,firmware,"
        "record_before,record_after,started_at,ended_at\r\n";
    // Each row keeps all fourteen columns, with empty ones still marked by their commas. The job
    // name is quoted for its comma and the reason for its quotes, which are doubled inside. The
    // chip type is written as two hexadecimal digits, 0x00 when it was not set.
    EXPECT_EQ(csv, header + "\"line, 3\",bench-1,LN3\xC3\xA9,PASS,,,,0x60,,,,,,\r\n" +
                       "\"line, 3\",,,FAIL,\"wrong \"\"family\"\"\",,,0x00,,,,,,\r\n");
}

TEST(ReportCsv, AChipTextThatASpreadsheetWouldEvaluateIsKeptAsText) {
    Job job;
    job.plan.name = "job";
    UnitRecord unit;
    unit.outcome = UnitOutcome::Fail;
    // An apostrophe goes in front of a text starting with an equals sign, an at sign or a minus.
    // It is added before the CSV quoting, so this value ends up with the apostrophe inside the
    // quotes.
    unit.chipName = "=HYPERLINK(\"x\")";
    unit.firmware = "@SUM(1)";
    unit.port = "-2+3";
    unit.station = "a=b";  // not at the start: as it is
    const std::string csv = ReportCsv(job, {unit});
    // The header ends at the first line break, and skipping its two characters leaves just the
    // unit's row.
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
              "job,a=b,,FAIL,,'-2+3,,0x00,\"'=HYPERLINK(\"\"x\"\")\",'@SUM(1),,,,\r\n");
}

}  // namespace
}  // namespace lorvane::testing
