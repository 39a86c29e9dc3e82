// SPDX-License-Identifier: Apache-2.0
// A profile store over the real files that fails on purpose: a chosen replacement (at the step it
// names), a chosen new file of a folder being built, or reading (for a file that exists but cannot
// be read).
#pragma once

#include <optional>

#include "core/profile/ProfileStore.h"
#include "platform/RealFiles.h"

namespace lorvane {

class FaultyStore : public ProfileStore {
  public:
    // Replace call number `failingReplace` (counted from 1) fails at the step
    // `failingReplaceOutcome` names, before anything is written; 0: none fails.
    int failingReplace = 0;
    FileReplaceOutcome failingReplaceOutcome = FileReplaceOutcome::NotWritten;
    // WriteNewFile call number `failingNewFile` (counted from 1) fails, nothing written; 0: none.
    int failingNewFile = 0;
    bool failRead = false;

    int replaceCalls = 0;
    int newFileCalls = 0;

    FileReadResult ReadFile(const std::filesystem::path& file, std::size_t maxBytes,
                            std::size_t spareBytes = 0) override {
        if (failRead)
            return {FileReadOutcome::Unreadable, {}};
        return platform::RealFiles().ReadFile(file, maxBytes, spareBytes);
    }
    bool FileExists(const std::filesystem::path& file) override {
        return platform::RealFiles().FileExists(file);
    }
    FileReplaceOutcome Replace(const std::filesystem::path& file,
                               std::string_view content) override {
        ++replaceCalls;
        if (replaceCalls == failingReplace)
            return failingReplaceOutcome;
        return platform::RealFiles().Replace(file, content);
    }
    std::optional<std::filesystem::path> CreateWorkFolder(
        const std::filesystem::path& final) override {
        return platform::RealFiles().CreateWorkFolder(final);
    }
    bool WriteNewFile(const std::filesystem::path& file, std::string_view content) override {
        ++newFileCalls;
        if (newFileCalls == failingNewFile)
            return false;
        return platform::RealFiles().WriteNewFile(file, content);
    }
    std::optional<std::uintmax_t> CopyNewFile(const std::filesystem::path& from,
                                              const std::filesystem::path& to,
                                              std::uintmax_t maxBytes) override {
        return platform::RealFiles().CopyNewFile(from, to, maxBytes);
    }
    FolderRenameOutcome RenameFolder(const std::filesystem::path& work,
                                     const std::filesystem::path& final) override {
        return platform::RealFiles().RenameFolder(work, final);
    }
};

}  // namespace lorvane
