// SPDX-License-Identifier: Apache-2.0
// The history of manual writes: every write and restore of a chip from the window or lorvane-cli
// is one entry, kept as one JSON line of the user's history file
// ($XDG_STATE_HOME/lorvane/history.jsonl). A production station can append its units the same way.
//
// A line: {"time":"2026-12-21T20:05:00Z","user":"ana","program":"lorvane-cli","action":"write",
// "port":"ttyUSB5","instanceId":"USB\\VID_5E2B&PID_6B26\\6C41300476","chipName":"QX62",
// "chipType":"0x60","layout":"full","before":"5323E0…","after":"5323E0…","outcome":"writeSucceeded"}
// with the records as uppercase hexadecimal bytes; "after" is empty when nothing was read back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/record/ConfigRecord.h"

namespace lorvane {

struct HistoryEntry {
    std::string time;  // UTC, ISO 8601 to the second
    std::string user;
    std::string program;  // "lorvane" or "lorvane-cli"
    std::string action;   // "write" or "restore"
    std::string port;
    std::string instanceId;
    std::string chipName;  // UTF-8
    std::uint8_t chipType = 0;
    ConfigLayout layout = ConfigLayout::Full;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
    std::string outcome;  // the outcome's stable code
};

// The entry as one JSON object without a line end; texts escaped as JSON requires (UTF-8 kept).
std::string HistoryLine(const HistoryEntry& entry);

// Where entries go: the platform's history file, or a test's list.
class WriteHistory {
  public:
    virtual ~WriteHistory() = default;
    // Adds the entry at the end; false when it could not be kept.
    virtual bool Append(const HistoryEntry& entry) = 0;
    // Who is writing and when, as the entries name them.
    virtual std::string UserName() = 0;
    virtual std::string Now() = 0;
};

}  // namespace lorvane
