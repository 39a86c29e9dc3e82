// SPDX-License-Identifier: Apache-2.0
// "-" as the file a command writes: standard output, as for other tools. The command's files go
// through this store; the name "-" is kept in memory, for the command to print whole once it has
// finished, and every other name is the real file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/profile/ProfileStore.h"

namespace lorvane::cli {

// The name that stands for standard output.
bool IsStandardOutput(const std::filesystem::path& file);

class StandardOutputFile : public ProfileStore {
  public:
    explicit StandardOutputFile(ProfileStore& files) : files_(files) {}

    // What was written under "-"; empty when nothing was.
    const std::optional<std::string>& Written() const { return written_; }

    FileReadResult ReadFile(const std::filesystem::path& file, std::size_t maxBytes,
                            std::size_t spareBytes = 0) override;
    bool FileExists(const std::filesystem::path& file) override;
    FileReplaceOutcome Replace(const std::filesystem::path& file,
                               std::string_view content) override;
    std::optional<std::filesystem::path> CreateWorkFolder(
        const std::filesystem::path& final) override {
        return files_.CreateWorkFolder(final);
    }
    bool WriteNewFile(const std::filesystem::path& file, std::string_view content) override;
    std::optional<std::uintmax_t> CopyNewFile(const std::filesystem::path& from,
                                              const std::filesystem::path& to,
                                              std::uintmax_t maxBytes) override {
        return files_.CopyNewFile(from, to, maxBytes);
    }
    FolderRenameOutcome RenameFolder(const std::filesystem::path& work,
                                     const std::filesystem::path& final) override {
        return files_.RenameFolder(work, final);
    }

  private:
    ProfileStore& files_;
    std::optional<std::string> written_;
};

}  // namespace lorvane::cli
