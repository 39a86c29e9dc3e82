// SPDX-License-Identifier: Apache-2.0
// The reasons of the production log: stored as codes, shown in the reader's language.
#include <gtest/gtest.h>

#include "core/production/UnitReasons.h"
#include "support/ScopedLanguage.h"

namespace lorvane::testing {
namespace {

TEST(UnitReasons, AStoredCodeIsShownInTheSelectedLanguageAndOtherTextAsItStands) {
    struct Case {
        std::string stored;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {UnitReasonCode(UnitFailure::VerifyMismatch, {"119", "00", "FF"}),
         "The chip does not hold what was written (byte 119: wrote 00, read FF)",
         "芯片里的内容与写入的不一致（第 119 字节: 写入 00，读回 FF）"},
        // The last argument takes the rest: a chip name may hold spaces.
        {UnitReasonCode(UnitFailure::WrongFamily, {"QX 62 B"}),
         "Wrong chip type (this job is for QX 62 B)", "芯片型号不对（本任务用于 QX 62 B）"},
        {UnitReasonCode(UnitFailure::StationStopped),
         "The station stopped while it worked on the chip", "工位在处理该芯片时停止"},
        // Missing arguments are left out, never read beyond the text.
        {"verify-mismatch 7", "The chip does not hold what was written (byte 7: wrote , read )",
         "芯片里的内容与写入的不一致（第 7 字节: 写入 ，读回 ）"},
        // An older log's English sentence, and a word that is no code.
        {"verify mismatch at byte 23 (wrote 33, read CC)",
         "verify mismatch at byte 23 (wrote 33, read CC)",
         "verify mismatch at byte 23 (wrote 33, read CC)"},
        {"write-failedx", "write-failedx", "write-failedx"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(UnitReasonText(c.stored), c.chinese);
        const ScopedLanguage english(Language::English);
        EXPECT_EQ(UnitReasonText(c.stored), c.english);
    }
    EXPECT_EQ(UnitReasonCode(UnitFailure::VerifyMismatch, {"119", "00", "FF"}),
              "verify-mismatch 119 00 FF");
    const std::optional<UnitReason> parsed = ParseUnitReason("no-layout 0x30");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->failure, UnitFailure::NoLayout);
    EXPECT_EQ(parsed->arguments, std::vector<std::string>{"0x30"});
}

}  // namespace
}  // namespace lorvane::testing
