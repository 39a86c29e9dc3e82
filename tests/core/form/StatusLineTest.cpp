// SPDX-License-Identifier: Apache-2.0
// The status line's text: prefix, caps, UTF-8 boundaries.
#include <gtest/gtest.h>

#include "core/form/StatusLine.h"

namespace lorvane {
namespace {

TEST(StatusLine, PrefixesTheMessage) {
    EXPECT_EQ(StatusLineText("读取配置成功"), "操作状态:读取配置成功");
    EXPECT_EQ(StatusLineText(""), "操作状态:");
}

TEST(StatusLine, CapsTheMessageAt511BytesWithoutSplittingACharacter) {
    // 170 three-byte characters are 510 bytes; one more would reach 513.
    std::string message;
    for (int i = 0; i < 171; ++i)
        message += "状";
    const std::string line = StatusLineText(message);
    EXPECT_EQ(line.size(), StatusPrefix().size() + 510);

    const std::string ascii(600, 'x');
    EXPECT_EQ(StatusLineText(ascii), std::string(StatusPrefix()) + std::string(511, 'x'));
}

}  // namespace
}  // namespace lorvane
