// SPDX-License-Identifier: Apache-2.0
// A profile store in memory, so that a harness runs the engine and the file formats on its input
// without touching the disk: files are a map from path to bytes. It holds no folders, so building
// one fails.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "core/profile/ProfileStore.h"

namespace lorvane::fuzz {

class MemoryStore : public ProfileStore {
  public:
    std::map<std::filesystem::path, std::string> files;

    FileReadResult ReadFile(const std::filesystem::path& file, std::size_t maxBytes,
                            std::size_t = 0) override {
        const auto found = files.find(file);
        if (found == files.end())
            return {FileReadOutcome::Missing, {}};
        if (found->second.size() > maxBytes)
            return {FileReadOutcome::TooLarge, {}};
        return {FileReadOutcome::Read, found->second};
    }
    bool FileExists(const std::filesystem::path& file) override { return files.contains(file); }
    FileReplaceOutcome Replace(const std::filesystem::path& file,
                               std::string_view content) override {
        files[file] = std::string(content);
        return FileReplaceOutcome::Replaced;
    }
    std::optional<std::filesystem::path> CreateWorkFolder(const std::filesystem::path&) override {
        return std::nullopt;
    }
    bool WriteNewFile(const std::filesystem::path&, std::string_view) override { return false; }
    std::optional<std::uintmax_t> CopyNewFile(const std::filesystem::path&,
                                              const std::filesystem::path&,
                                              std::uintmax_t) override {
        return std::nullopt;
    }
    FolderRenameOutcome RenameFolder(const std::filesystem::path&,
                                     const std::filesystem::path&) override {
        return FolderRenameOutcome::Failed;
    }
};

}  // namespace lorvane::fuzz
