// SPDX-License-Identifier: Apache-2.0
// The standard streams' buffer: a character cut between two writes waits for its rest, and output
// that is no console (here a pipe) gets the UTF-8 bytes as they stand. (Wine's consoles are not
// Windows' own: the UTF-16 path is left to the system.)
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/windows/ConsoleStreams.h"

namespace lorvane {
namespace {

TEST(ConsoleStreams, ACharacterCutAtTheEndWaitsForItsRest) {
    const struct {
        std::string text;
        std::size_t complete;
    } cases[] = {
        {"", 0},
        {"COM3", 4},
        {"配置", 6},
        {"a\xE9\x85", 1},          // the first two of three bytes
        {"\xE9", 0},               // a lead byte alone
        {"B\xC3", 1},              // the first of two
        {"B\xC3\xA4", 3},          // ä whole
        {"\xF0\x9F\x98", 0},       // the first three of four
        {"\xF0\x9F\x98\x80", 4},   // whole
        {"x\x80\x80\x80\x80", 5},  // stray continuation bytes wait for nothing
        {"x\xFF", 2},              // no lead byte at all
    };
    for (const auto& entry : cases)
        EXPECT_EQ(platform::CompleteUtf8Length(entry.text), entry.complete) << entry.text;
}

TEST(ConsoleStreams, APipeGetsTheUtf8BytesAndNoCutCharacter) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
    const auto available = [read] {
        DWORD bytes = 0;
        PeekNamedPipe(read, nullptr, 0, nullptr, &bytes, nullptr);
        std::string text(bytes, '\0');
        DWORD got = 0;
        if (bytes > 0)
            ReadFile(read, text.data(), bytes, &got, nullptr);
        return text;
    };
    {
        platform::ConsoleStreamBuffer buffer(write);
        std::ostream out(&buffer);
        const std::string saved = "已保存 配置.cfg";
        out << saved.substr(0, 5) << std::flush;  // 已 and the first two bytes of 保
        EXPECT_EQ(available(), "已");
        out << saved.substr(5) << std::flush;
        EXPECT_EQ(available(), saved.substr(3));
    }
    CloseHandle(write);
    CloseHandle(read);
}

}  // namespace
}  // namespace lorvane
