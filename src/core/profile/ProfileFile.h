// SPDX-License-Identifier: Apache-2.0
// The profile (INI) engine that the configuration files and the INF rewriting stand on: read a
// value, write a value, read a section's lines, write or remove a section. Names match without
// regard to ASCII case; every byte outside the lines a write changes stays as it was; new lines end
// in CR LF; every write replaces the file atomically; nothing is cached between calls and nothing
// is ever cut (no size limit on sections or lines).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/profile/ProfileStore.h"

namespace lorvane {

class ProfileFile {
  public:
    // `maxBytes`: the largest file the kind of file may be; a larger one reads as empty and is
    // never written over.
    ProfileFile(std::filesystem::path file, ProfileStore& store, std::size_t maxBytes);

    const std::filesystem::path& Path() const { return file_; }
    bool Exists() const;

    // The key's value (blanks trimmed, one pair of surrounding quotes removed), its first
    // `maxCharacters` characters; empty when the file, section or key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::size_t maxCharacters) const;
    // Replaces the first matching key's value in place, or adds key=value after the section's last
    // non-blank line, or adds the section and the line at the end; creates a missing file.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);

    // The section's lines in file order (blanks trimmed; comments left out; lines without '='
    // included); empty when the section is missing.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Replaces the section's lines with `lines`, each written as given and ended with CR LF (a line
    // holding CR LF becomes several lines of the file). Adds a missing section at the end.
    bool WriteSection(std::string_view section, const std::vector<std::string>& lines);
    // Removes the section's header and lines; true also when there was no such section.
    bool RemoveSection(std::string_view section);

  private:
    // The file's bytes for a write: empty text for a missing file, none for one that cannot be
    // read (not a regular file, too large, unreadable).
    std::optional<std::string> CurrentContent() const;

    std::filesystem::path file_;
    ProfileStore& store_;
    std::size_t maxBytes_;
};

}  // namespace lorvane
