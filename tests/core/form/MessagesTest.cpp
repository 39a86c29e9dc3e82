// SPDX-License-Identifier: Apache-2.0
// The message table: placeholders filled in order, texts with none left as they stand; every
// message in both languages, the selected one shown, on the status line too.
#include <gtest/gtest.h>

#include "core/form/InMemoryForm.h"
#include "core/form/Messages.h"
#include "core/form/StatusLine.h"
#include "support/ScopedLanguage.h"

namespace lorvane {
namespace {

using testing::ScopedLanguage;

struct MessageCase {
    MessageId id;
    std::initializer_list<std::string_view> arguments;
    const char* expected;
};

TEST(MessageText, FillsThePlaceholdersInOrder) {
    const MessageCase cases[] = {
        {MessageId::ChipNotConfigurable, {"QX72"}, "QX72芯片不支持配置"},
        {MessageId::ChipNotConfigurable, {""}, "芯片不支持配置"},
        {MessageId::EnumeratedDevice, {"3", "QX78"}, "枚举到第3个设备:QX78"},
        // An argument is inserted as it stands: a '%' in it is no placeholder.
        {MessageId::ChipNotConfigurable, {"Q%s"}, "Q%s芯片不支持配置"},
        // A missing argument leaves the placeholder out.
        {MessageId::EnumeratedDevice, {"3"}, "枚举到第3个设备:"},
        {MessageId::PortOpenFailed, {}, "串口打开失败,获取数据失败!"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(MessageText(c.id, c.arguments), c.expected);
    }
}

TEST(MessageText, EveryMessageHasBothRenderingsAndTheSelectedOneIsShown) {
    EXPECT_EQ(SelectedLanguage(), Language::Chinese);
    for (const MessageRow& row : kMessages) {
        SCOPED_TRACE(row.chinese);
        EXPECT_FALSE(row.english.empty());
        EXPECT_NE(row.english, row.chinese);
        EXPECT_EQ(MessageTemplate(row.id), row.chinese);
        {
            const ScopedLanguage english(Language::English);
            EXPECT_EQ(MessageTemplate(row.id), row.english);
        }
        EXPECT_EQ(MessageTemplate(row.id, Language::English), row.english);
        EXPECT_EQ(MessageTemplate(row.id, Language::Chinese), row.chinese);
    }
    const ScopedLanguage english(Language::English);
    EXPECT_EQ(MessageText(MessageId::LoadedOtherFamily, {"QX72", "QX75"}),
              "Configuration loaded! The file is for a QX72 chip, this chip is a QX75");
}

TEST(MessageText, TheStatusLineSpeaksTheSelectedLanguage) {
    const ScopedLanguage english(Language::English);
    InMemoryForm form;
    EXPECT_EQ(form.Text(ControlIds::kStatusLine), "Status: Ready");
    ShowStatus(form, MessageId::ReadSucceeded);
    AppendToStatus(form, MessageText(MessageId::DevicesLeftOut, {"2"}));
    EXPECT_EQ(form.Text(ControlIds::kStatusLine),
              "Status: Configuration read; 2 more devices not listed");
}

}  // namespace
}  // namespace lorvane
