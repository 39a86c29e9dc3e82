// SPDX-License-Identifier: Apache-2.0
// A history entry as its JSON line: every field under its key, the records as hexadecimal bytes,
// and texts escaped as JSON requires.
#include "core/commands/WriteHistory.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

// Pins the text that HistoryLine makes of an entry, first as a whole line and then for one escaped
// field. The whole line fixes the key order, the chip type as 0x60, the layout as a word and the
// records as upper-case hexadecimal without separators, an empty record giving an empty string.
TEST(WriteHistory, AnEntryIsOneJsonLineWithEveryField) {
    HistoryEntry entry{"2026-12-21T20:05:00Z",
                       "ana",
                       "lorvane-cli",
                       "write",
                       "ttyUSB5",
                       "USB\\VID_5E2B&PID_6B26\\6C41300476",
                       "QX62",
                       0x60,
                       ConfigLayout::Compact,
                       {0x53, 0x23, 0x0A},
                       {},
                       "writeFailed"};
    EXPECT_EQ(HistoryLine(entry),
              "{\"time\":\"2026-12-21T20:05:00Z\",\"user\":\"ana\",\"program\":\"lorvane-cli\","
              "\"action\":\"write\",\"port\":\"ttyUSB5\","
              "\"instanceId\":\"USB\\\\VID_5E2B&PID_6B26\\\\6C41300476\",\"chipName\":\"QX62\","
              "\"chipType\":\"0x60\",\"layout\":\"compact\",\"before\":\"53230A\",\"after\":\"\","
              "\"outcome\":\"writeFailed\"}");
}

TEST(WriteHistory, TextsAreEscaped) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"a\"b", "\"a\\\"b\""},
        {"a\\b", "\"a\\\\b\""},
        {"line\nbreak\x01", "\"line\\u000Abreak\\u0001\""},
        {"Caf\xc3\xa9", "\"Caf\xc3\xa9\""},
    };
    for (const auto& c : cases) {
        HistoryEntry entry;
        entry.user = c.text;
        const std::string line = HistoryLine(entry);
        // Key and trailing comma are part of the search, so the match covers the complete value
        // and not just a piece of it.
        EXPECT_NE(line.find(std::string("\"user\":") + c.written + ","), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace lorvane
