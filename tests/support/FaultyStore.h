// A profile store over the real files that fails on purpose: a chosen ReplaceFile call, the
// creation of temporary files, the final move, or reading (for a file that exists but cannot be
// read).
#pragma once

#include <optional>

#include "core/profile/ProfileFile.h"

namespace lorvane {

class FaultyStore : public ProfileStore {
  public:
    // ReplaceFile call number `failingReplace` (counted from 1) fails; 0: none fails.
    int failingReplace = 0;
    bool failTemporary = false;
    bool failMove = false;
    bool failRead = false;

    int replaceCalls = 0;

    std::optional<std::string> ReadFile(const std::filesystem::path& file) override {
        if (failRead)
            return std::nullopt;
        return RealFiles().ReadFile(file);
    }
    bool FileExists(const std::filesystem::path& file) override {
        return RealFiles().FileExists(file);
    }
    bool ReplaceFile(const std::filesystem::path& file, std::string_view content) override {
        ++replaceCalls;
        if (replaceCalls == failingReplace)
            return false;
        return RealFiles().ReplaceFile(file, content);
    }
    std::optional<std::filesystem::path> CreateTemporaryFile(
        const std::filesystem::path& beside) override {
        if (failTemporary)
            return std::nullopt;
        return RealFiles().CreateTemporaryFile(beside);
    }
    bool MoveFileOver(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (failMove)
            return false;
        return RealFiles().MoveFileOver(from, to);
    }
    bool RemoveFile(const std::filesystem::path& file) override {
        return RealFiles().RemoveFile(file);
    }
};

}  // namespace lorvane
