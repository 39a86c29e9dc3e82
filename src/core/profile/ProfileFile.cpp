// SPDX-License-Identifier: Apache-2.0
// The four profile operations over one file. Every call reads the file as it is now; every write
// computes the whole new content and hands it to the store, which replaces the file atomically.
#include "core/profile/ProfileFile.h"

#include <utility>

#include "core/profile/ProfileText.h"

namespace lorvane {

ProfileFile::ProfileFile(std::filesystem::path file, ProfileStore& store, std::size_t maxBytes)
    : file_(std::move(file)), store_(store), maxBytes_(maxBytes) {}

bool ProfileFile::Exists() const {
    return store_.FileExists(file_);
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::size_t maxCharacters) const {
    FileReadResult content = store_.ReadFile(file_, maxBytes_);
    if (!content.Read())
        return {};
    const ProfileText text(std::move(content.bytes));
    const std::optional<std::string_view> value = text.Value(section, key);
    return value ? std::string(value->substr(0, maxCharacters)) : std::string();
}

std::vector<std::string> ProfileFile::ReadSection(std::string_view section) const {
    FileReadResult content = store_.ReadFile(file_, maxBytes_);
    if (!content.Read())
        return {};
    return ProfileText(std::move(content.bytes)).SectionLines(section);
}

std::optional<std::string> ProfileFile::CurrentContent() const {
    FileReadResult content = store_.ReadFile(file_, maxBytes_);
    if (content.Read())
        return std::move(content.bytes);
    // A missing file is an empty one; a file that exists but cannot be read is not replaced.
    if (content.outcome != FileReadOutcome::Missing || store_.FileExists(file_))
        return std::nullopt;
    return std::string();
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    std::optional<std::string> content = CurrentContent();
    if (!content)
        return false;
    ProfileText text(std::move(*content));
    text.SetValue(section, key, value);
    return store_.ReplaceFile(file_, text.Content());
}

bool ProfileFile::WriteSection(std::string_view section, const std::vector<std::string>& lines) {
    std::optional<std::string> content = CurrentContent();
    if (!content)
        return false;
    ProfileText text(std::move(*content));
    text.SetSectionLines(section, lines);
    return store_.ReplaceFile(file_, text.Content());
}

bool ProfileFile::RemoveSection(std::string_view section) {
    std::optional<std::string> content = CurrentContent();
    if (!content)
        return false;
    ProfileText text(std::move(*content));
    return !text.RemoveSection(section) || store_.ReplaceFile(file_, text.Content());
}

}  // namespace lorvane
