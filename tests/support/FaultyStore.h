// SPDX-License-Identifier: Apache-2.0
// A profile store over the real files that fails on purpose: a chosen ReplaceFile call, the
// creation of temporary files, the final move, or reading (for a file that exists but cannot be
// read).
#pragma once

#include <optional>

#include "core/profile/ProfileStore.h"
#include "platform/RealFiles.h"

namespace lorvane {

class FaultyStore : public ProfileStore {
  public:
    // ReplaceFile call number `failingReplace` (counted from 1) fails; 0: none fails.
    int failingReplace = 0;
    bool failTemporary = false;
    bool failMove = false;
    bool failRead = false;

    int replaceCalls = 0;

    FileReadResult ReadFile(const std::filesystem::path& file, std::size_t maxBytes) override {
        if (failRead)
            return {FileReadOutcome::Unreadable, {}};
        return platform::RealFiles().ReadFile(file, maxBytes);
    }
    bool FileExists(const std::filesystem::path& file) override {
        return platform::RealFiles().FileExists(file);
    }
    bool ReplaceFile(const std::filesystem::path& file, std::string_view content) override {
        ++replaceCalls;
        if (replaceCalls == failingReplace)
            return false;
        return platform::RealFiles().ReplaceFile(file, content);
    }
    std::optional<std::filesystem::path> CreateTemporaryFile(
        const std::filesystem::path& beside) override {
        if (failTemporary)
            return std::nullopt;
        return platform::RealFiles().CreateTemporaryFile(beside);
    }
    bool MoveFileOver(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (failMove)
            return false;
        return platform::RealFiles().MoveFileOver(from, to);
    }
    bool RemoveFile(const std::filesystem::path& file) override {
        return platform::RealFiles().RemoveFile(file);
    }
};

}  // namespace lorvane
