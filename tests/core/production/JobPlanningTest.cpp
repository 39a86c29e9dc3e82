// SPDX-License-Identifier: Apache-2.0
// Planning a job from a golden profile and a typed serial plan, and the job's report as CSV.
#include <gtest/gtest.h>

#include "core/production/JobPlanning.h"
#include "core/production/ReportCsv.h"
#include "support/GoldenProfiles.h"

namespace lorvane::testing {
namespace {

TEST(PlanJob, TakesTheFamilyFromTheProfileAndRefusesWhatWouldFailEveryUnit) {
    struct Case {
        const char* name;
        std::string profile;
        const char* prefix;
        std::uint32_t width;
        std::optional<std::uint64_t> last;
        JobPlanProblem expected;
        const char* message;
    };
    const Case cases[] = {
        {"full", kFullGolden, "LN3", 4, std::nullopt, JobPlanProblem::None, ""},
        {"compact fits 8", kCompactGolden, "LN34", 4, 20, JobPlanProblem::None, ""},
        {"compact 9", kCompactGolden, "LN345", 4, std::nullopt, JobPlanProblem::SerialPlan,
         "the serials have 9 characters; the family's serial block holds 8"},
        {"no ChipType", "[MODULE]\r\nVid=1234\r\n", "LN", 2, std::nullopt,
         JobPlanProblem::NoChipFamily, "names no chip family (ChipType)"},
        {"prefix beyond Latin-1", kFullGolden, "中", 4, std::nullopt,
         JobPlanProblem::PrefixNotLatin1, "the serial prefix holds a character"},
        {"no VID", "[MODULE]\r\nChipType=QX62\r\nPid=0001\r\nBCD=0443\r\nPower=100\r\n", "LN", 4,
         std::nullopt, JobPlanProblem::ProfileIncomplete, "leaves a required field empty"},
        {"compact power beyond 7 bits",
         "[MODULE]\r\nChipType=QX72\r\nVid=5E2B\r\nPid=4C0E\r\nPower=300\r\nSN=\r\nPROD=\r\n", "LN",
         4, std::nullopt, JobPlanProblem::ProfileIncomplete, "or out of range"},
    };
    for (const Case& c : cases) {
        const JobPlanResult result = PlanJob({"job", c.profile, c.prefix, 0, c.width, c.last});
        EXPECT_EQ(result.problem, c.expected) << c.name;
        EXPECT_NE(result.message.find(c.message), std::string::npos)
            << c.name << ": " << result.message;
        if (c.expected == JobPlanProblem::None) {
            EXPECT_TRUE(result.message.empty()) << c.name;
        }
    }
    const JobPlanResult full = PlanJob({"job", kFullGolden, "LN3", 0, 4, std::nullopt});
    EXPECT_EQ(full.plan.chipName, "QX62");
    EXPECT_EQ(full.plan.profile, kFullGolden);
    EXPECT_EQ(full.plan.serials, (SerialPlan{"LN3", 0, 4, 9999}));
    EXPECT_EQ(PlanJob({"job", kCompactGolden, "LN34", 0, 4, 20}).plan.profileLayout,
              ConfigLayout::Compact);
}

TEST(ReportCsv, QuotesOnlyTheFieldsThatNeedIt) {
    Job job;
    job.plan.name = "line, 3";
    UnitRecord pass;
    pass.station = "bench-1";
    pass.serialNumber = 0;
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
    EXPECT_EQ(csv, header + "\"line, 3\",bench-1,LN3\xC3\xA9,PASS,,,,0x60,,,,,,\r\n" +
                       "\"line, 3\",,,FAIL,\"wrong \"\"family\"\"\",,,0x00,,,,,,\r\n");
}

TEST(ReportCsv, AChipTextThatASpreadsheetWouldEvaluateIsKeptAsText) {
    Job job;
    job.plan.name = "job";
    UnitRecord unit;
    unit.outcome = UnitOutcome::Fail;
    unit.chipName = "=HYPERLINK(\"x\")";
    unit.firmware = "@SUM(1)";
    unit.port = "-2+3";
    unit.station = "a=b";  // not at the start: as it is
    const std::string csv = ReportCsv(job, {unit});
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
              "job,a=b,,FAIL,,'-2+3,,0x00,\"'=HYPERLINK(\"\"x\"\")\",'@SUM(1),,,,\r\n");
}

}  // namespace
}  // namespace lorvane::testing
