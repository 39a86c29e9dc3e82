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
    const std::optional<std::string> content = CurrentContent();
    if (!content)
        return false;
    return store_.ReplaceFile(file_, ProfileText(*content).WithValue(section, key, value));
}

bool ProfileFile::WriteSection(std::string_view section, const std::vector<std::string>& lines) {
    const std::optional<std::string> content = CurrentContent();
    if (!content)
        return false;
    return store_.ReplaceFile(file_, ProfileText(*content).WithSectionLines(section, lines));
}

bool ProfileFile::RemoveSection(std::string_view section) {
    const std::optional<std::string> content = CurrentContent();
    if (!content)
        return false;
    const std::optional<std::string> changed = ProfileText(*content).WithoutSection(section);
    return !changed || store_.ReplaceFile(file_, *changed);
}

}  // namespace lorvane
