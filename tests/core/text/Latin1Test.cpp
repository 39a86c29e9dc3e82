// SPDX-License-Identifier: Apache-2.0
// Latin-1 <-> UTF-8.
#include <gtest/gtest.h>

#include "core/text/Latin1.h"

namespace lorvane {
namespace {

TEST(Latin1, RoundTripsEveryByte) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(all)), all);
    EXPECT_EQ(Latin1ToUtf8("\xE9"), "\xC3\xA9");
}

TEST(Latin1, RefusesWhatTheFormCannotHold) {
    EXPECT_EQ(Utf8ToLatin1("状"), std::nullopt);  // above U+00FF
    EXPECT_EQ(Utf8ToLatin1(std::string("a\0b", 3)), std::nullopt);
    EXPECT_EQ(Utf8ToLatin1("\xC3"), std::nullopt);      // cut short
    EXPECT_EQ(Utf8ToLatin1("\xC3\x41"), std::nullopt);  // no continuation byte
}

}  // namespace
}  // namespace lorvane
