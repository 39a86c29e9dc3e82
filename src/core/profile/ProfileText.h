// The text rules of a profile (INI) file, on its bytes in memory: how lines end, which line is a
// header, a key, a comment or a bare line, where a section starts and ends, how a value is quoted
// to read back as written, and the edits that the profile writes make. ProfileFile puts these over
// the files.
//
// A line ends at CR LF, LF or CR; the last line may have no line end. Blanks are space and tab.
// Lines before the first header belong to no section.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

enum class LineKind {
    Blank,    // nothing but blanks
    Comment,  // first non-blank character ';'
    Header,   // '[' name ']' with anything after the ']'
    Key,      // key '=' value
    Bare,     // any other line, "[name" without "]" included
};

struct ProfileLine {
    std::size_t begin = 0;    // first byte of the line
    std::size_t textEnd = 0;  // first byte of its line end (or the end of the content)
    std::size_t end = 0;      // first byte after its line end
    LineKind kind = LineKind::Blank;
    std::string_view trimmed;  // the line's text without surrounding blanks
    std::string_view name;     // Header: the section name; Key: the key (both trimmed)
    std::string_view value;    // Key: the text after the first '=' (trimmed)

    bool HasLineEnd() const { return end > textEnd; }
};

// The lines of one section: its header and the lines up to the next header or the end.
struct SectionSpan {
    std::size_t header = 0;   // index of the header line
    std::size_t endLine = 0;  // index of the next header, or the number of lines
};

// The value text that Value reads back as `value`: the reader trims blanks around a value and
// removes one pair of matching quotes around the whole, so a value that starts or ends with a
// blank, or is itself wrapped in matching quotes, is given inside a pair of double quotes.
std::string ValueReadingBackAs(std::string_view value);

class ProfileText {
  public:
    explicit ProfileText(std::string content);
    // The lines point into the content: a copy or move would leave them pointing elsewhere.
    ProfileText(const ProfileText&) = delete;
    ProfileText& operator=(const ProfileText&) = delete;

    const std::string& Content() const { return content_; }
    const std::vector<ProfileLine>& Lines() const { return lines_; }

    // The first matching key's value in the first matching section, blanks trimmed and one pair
    // of quotes removed; it points into the content.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;
    // The section's keys and bare lines in file order, blanks trimmed; comments and blank lines
    // left out.
    std::vector<std::string> SectionLines(std::string_view section) const;

    // The content after each edit; the bytes outside the changed lines are kept.
    std::string WithValue(std::string_view section, std::string_view key,
                          std::string_view value) const;
    std::string WithSectionLines(std::string_view section,
                                 const std::vector<std::string>& lines) const;
    // Empty when there is no such section (nothing to change).
    std::optional<std::string> WithoutSection(std::string_view section) const;

  private:
    // The first section of that name, names compared without regard to ASCII case.
    std::optional<SectionSpan> FindSection(std::string_view section) const;
    // The index of the section's first key of that name.
    std::optional<std::size_t> FindKey(const SectionSpan& span, std::string_view key) const;

    // Index of the last non-blank line in lines [from, to); none when all are blank.
    std::optional<std::size_t> LastNonBlank(std::size_t from, std::size_t to) const;
    // Replaces the bytes [from, to) with `text`.
    std::string Spliced(std::size_t from, std::size_t to, std::string_view text) const;
    // The content with `text` appended, a missing final line end supplied first.
    std::string Appended(std::string_view text) const;

    std::string content_;
    std::vector<ProfileLine> lines_;
};

}  // namespace lorvane
