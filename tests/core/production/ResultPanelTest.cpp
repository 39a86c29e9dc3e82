// SPDX-License-Identifier: Apache-2.0
// The operator's result panel: what a passed and a failed unit show, in both languages.
#include <gtest/gtest.h>

#include "core/production/ResultPanel.h"
#include "support/ScopedLanguage.h"

namespace lorvane::testing {
namespace {

// A `number` of nullopt stands for a unit that took no serial, while 0 is a real serial number, as
// the PASS case shows.
UnitRecord Unit(UnitOutcome outcome, std::optional<std::uint64_t> number, const char* serial,
                const char* reason) {
    UnitRecord unit;
    unit.outcome = outcome;
    unit.serialNumber = number;
    unit.serial = serial;
    unit.reason = reason;
    unit.port = "q0a";
    return unit;
}

TEST(ResultPanel, AFailSaysWhyWhichSerialItSpoiledAndWhatToDoWithTheBoard) {
    struct Case {
        UnitRecord unit;
        PanelState state;
        const char* headline;
        const char* chinese;
        const char* english;
    };
    // Each reason is a code followed by its values, which the panel puts into a sentence:
    // `verify-mismatch 119 00 FF` gives byte 119, wrote 00, read FF.
    const Case cases[] = {
        {Unit(UnitOutcome::Pass, 0, "LN30000", ""), PanelState::Pass, "PASS LN30000", "", ""},
        {Unit(UnitOutcome::Fail, 2, "LN30002", "verify-mismatch 119 00 FF"), PanelState::Fail,
         "FAIL",
         "芯片里的内容与写入的不一致（第 119 字节: 写入 00，读回 FF）\n作废的序列号: LN30002\n"
         "请把这块板放到一边",
         "The chip does not hold what was written (byte 119: wrote 00, read FF)\n"
         "Spoiled serial: LN30002\nSet this board aside"},
        // No serial was taken: none is named.
        {Unit(UnitOutcome::Fail, std::nullopt, "", "wrong-family QX62"), PanelState::Fail, "FAIL",
         "芯片型号不对（本任务用于 QX62）\n请把这块板放到一边",
         "Wrong chip type (this job is for QX62)\nSet this board aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headline);
        // Built before `english` exists, so its texts are the Chinese ones. `english` lives to the
        // end of the loop body, and the next case needs Chinese back.
        const ResultPanel chinese = UnitPanel(c.unit);
        EXPECT_EQ(chinese.state, c.state);
        EXPECT_EQ(chinese.headline, c.headline);
        EXPECT_EQ(chinese.detail, c.chinese);
        const ScopedLanguage english(Language::English);
        EXPECT_EQ(UnitPanel(c.unit).detail, c.english);
    }
    // A unit in hand has its serial but no result yet. The headlines below are Chinese, so they
    // are checked outside the scope of `english`; q0a is the port Unit() sets.
    const UnitRecord taken = Unit(UnitOutcome::Taken, 3, "LN30003", "");
    EXPECT_EQ(ProgrammingPanel(taken).headline, "正在写入 LN30003（端口 q0a）…");
    EXPECT_EQ(ProgrammingPanel(taken).state, PanelState::Programming);
    EXPECT_EQ(WaitingPanel().headline, "等待芯片…");
}

}  // namespace
}  // namespace lorvane::testing
