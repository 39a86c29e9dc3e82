// SPDX-License-Identifier: Apache-2.0
// The history of manual writes as the user's file: one JSON line an entry (WriteHistory.h),
// appended in one write so that two programs writing at once never mix their lines.
#pragma once

#include <filesystem>
#include <optional>

#include "core/commands/WriteHistory.h"

namespace lorvane::platform {

class HistoryFile : public WriteHistory {
  public:
    explicit HistoryFile(std::filesystem::path file);

    // $XDG_STATE_HOME/lorvane/history.jsonl (an absolute XDG_STATE_HOME), else
    // $HOME/.local/state/lorvane/history.jsonl; on Windows %LOCALAPPDATA%\lorvane\history.jsonl.
    // Empty when the system names no absolute folder.
    static std::optional<std::filesystem::path> UserHistoryFile();

    const std::filesystem::path& File() const { return file_; }

    // Creates the file's folder when it is missing.
    bool Append(const HistoryEntry& entry) override;
    // The login name from the environment (USER, LOGNAME, USERNAME), else the user database's
    // name of the effective user, else "?".
    std::string UserName() override;
    // The present time in UTC, 2026-12-21T20:05:00Z.
    std::string Now() override;

  private:
    std::filesystem::path file_;
};

}  // namespace lorvane::platform
