// The message table: placeholders filled in order, texts with none left as they stand.
#include <gtest/gtest.h>

#include "core/form/Messages.h"

namespace lorvane {
namespace {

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

}  // namespace
}  // namespace lorvane
