// SPDX-License-Identifier: Apache-2.0
// The in-memory form's typing limits: typing is cut to the edit's limit, texts the program puts in
// are not.
#include <gtest/gtest.h>

#include <string>

#include "core/form/InMemoryForm.h"

namespace lorvane {
namespace {

// Drives the two ways of putting text into a control and checks the contents of a fresh form.
// TypeText replaces the old text and cuts the new one to the control's limit, while SetText stores
// its argument whole. Each limit is tried on a form of its own.
TEST(InMemoryForm, TypingStopsAtEachEditsLimit) {
    const struct {
        ControlId id;
        std::size_t limit;
    } edits[] = {{1008, 4}, {1009, 4}, {1010, 3}, {1011, 4}, {1012, 18}, {1013, 18}, {1016, 10}};
    // Thirty characters exceed the largest limit, 18, so each edit has to cut.
    const std::string typed(30, '7');
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.id);
        InMemoryForm form;
        form.TypeText(edit.id, typed);
        EXPECT_EQ(form.Text(edit.id), typed.substr(0, edit.limit));
        // Typing replaces the old text; appending to the full edit would have left it unchanged.
        form.TypeText(edit.id, "1");
        EXPECT_EQ(form.Text(edit.id), "1");
        form.SetText(edit.id, typed);
        EXPECT_EQ(form.Text(edit.id), typed);
    }
}

TEST(InMemoryForm, ControlsWithoutALimitTakeAnyText) {
    InMemoryForm form;
    const std::string longText(700, 'x');
    form.TypeText(ControlIds::kDumpPane, longText);
    EXPECT_EQ(form.Text(ControlIds::kDumpPane), longText);
}

TEST(InMemoryForm, StartsLikeTheDialog) {
    InMemoryForm form;
    EXPECT_EQ(form.Text(ControlIds::kStatusLine), "操作状态:就绪");
    EXPECT_EQ(form.Text(ControlIds::kVidEdit), "");
    EXPECT_FALSE(form.Checked(ControlIds::kSerialCheck));
    EXPECT_TRUE(form.Enabled(ControlIds::kBcdDeviceEdit));
    EXPECT_EQ(form.ComboSelection(ControlIds::kPowerModeCombo), 0);
}

}  // namespace
}  // namespace lorvane
