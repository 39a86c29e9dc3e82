// SPDX-License-Identifier: Apache-2.0
// A profile store in memory, so that a harness runs the engine and the file formats on its input
// without touching the disk: files are a map from path to bytes; temporaries are new names.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "core/profile/ProfileStore.h"

namespace lorvane::fuzz {

class MemoryStore : public ProfileStore {
  public:
    std::map<std::filesystem::path, std::string> files;

    FileReadResult ReadFile(const std::filesystem::path& file, std::size_t maxBytes) override {
        const auto found = files.find(file);
        if (found == files.end())
            return {FileReadOutcome::Missing, {}};
        if (found->second.size() > maxBytes)
            return {FileReadOutcome::TooLarge, {}};
        return {FileReadOutcome::Read, found->second};
    }
    bool FileExists(const std::filesystem::path& file) override { return files.contains(file); }
    bool ReplaceFile(const std::filesystem::path& file, std::string_view content) override {
        files[file] = std::string(content);
        return true;
    }
    std::optional<std::filesystem::path> CreateTemporaryFile(
        const std::filesystem::path& beside) override {
        std::filesystem::path temporary = beside;
        temporary += ".tmp" + std::to_string(++temporaries_);
        files[temporary];
        return temporary;
    }
    bool MoveFileOver(const std::filesystem::path& from, const std::filesystem::path& to) override {
        const auto found = files.find(from);
        if (found == files.end())
            return false;
        std::string content = std::move(found->second);
        files.erase(found);
        files[to] = std::move(content);
        return true;
    }
    bool RemoveFile(const std::filesystem::path& file) override { return files.erase(file) > 0; }

  private:
    unsigned temporaries_ = 0;
};

}  // namespace lorvane::fuzz
