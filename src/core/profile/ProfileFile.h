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

namespace lorvane {

// The file operations the engine stands on. Tests put a store in between that fails on purpose.
class ProfileStore {
  public:
    virtual ~ProfileStore() = default;
    // The file's bytes; empty when it does not exist or cannot be read.
    virtual std::optional<std::string> ReadFile(const std::filesystem::path& file) = 0;
    // True when something exists under the name (so a file that cannot be read is not taken for
    // a missing one and overwritten).
    virtual bool FileExists(const std::filesystem::path& file) = 0;
    // Replaces (or creates) the file with `content` atomically: a temporary file in the same
    // folder, flushed, renamed over the old one, its permissions kept. False on any failure.
    virtual bool ReplaceFile(const std::filesystem::path& file, std::string_view content) = 0;

    // The steps for building a file completely before it takes the place of another one:
    // Creates a new, empty file under a name of its own in the folder of `beside`; empty on
    // failure.
    virtual std::optional<std::filesystem::path> CreateTemporaryFile(
        const std::filesystem::path& beside) = 0;
    // Renames `from` over `to` in one step; `to`'s permissions, when it exists, are kept.
    virtual bool MoveFileOver(const std::filesystem::path& from,
                              const std::filesystem::path& to) = 0;
    // Removes the file; false when it could not be removed.
    virtual bool RemoveFile(const std::filesystem::path& file) = 0;
};

// The real file system.
ProfileStore& RealFiles();

class ProfileFile {
  public:
    explicit ProfileFile(std::filesystem::path file, ProfileStore& store = RealFiles());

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
    // read.
    std::optional<std::string> CurrentContent() const;

    std::filesystem::path file_;
    ProfileStore& store_;
};

}  // namespace lorvane
