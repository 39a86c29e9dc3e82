// SPDX-License-Identifier: Apache-2.0
// The text rules of a profile (INI) file, on its bytes in memory: how lines end, which line is a
// header, a key, a comment or a bare line, where a section starts and ends, how a value is quoted
// to read back as written, and the edits that the profile writes make. ProfileFile puts these over
// the files; the system's multi-key operations edit one ProfileText and write the file once.
//
// A line ends at CR LF, LF or CR; the last line may have no line end. Blanks are space and tab.
// Lines before the first header belong to no section. A UTF-8 byte-order mark at the start of the
// content is no part of the first line's text.
//
// The text is one buffer and an index of where its section headers begin, built in one pass over
// the buffer. Lookups read the buffer itself; an edit changes the buffer in place and renews the
// index only around the lines it changed, so that the text after an edit is read exactly as the
// same bytes read from a file would be.
#pragma once

#include <cstddef>
#include <functional>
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

// One key line of a section as Value reads it: the key trimmed, the value trimmed and one pair of
// quotes removed.
struct ProfileKeyValue {
    std::string_view key;
    std::string_view value;
};

// A header or key line as the walk over a whole text hands it out, with the section it is in.
struct ProfileSectionLine {
    LineKind kind = LineKind::Header;  // Header or Key
    std::string_view sectionName;      // the header's name, trimmed
    std::string_view key;              // Key: trimmed
    std::string_view value;            // Key: trimmed, one pair of quotes removed
};

// The value of the first of `keys` with that name, names compared as Value compares them; none
// when no key has it.
std::optional<std::string_view> FindKeyValue(const std::vector<ProfileKeyValue>& keys,
                                             std::string_view key);

// The value text that Value reads back as `value`: the reader trims blanks around a value and
// removes one pair of matching quotes around the whole, so a value that starts or ends with a
// blank, or is itself wrapped in matching quotes, is given inside a pair of double quotes. Only
// the text before a line end reads back (a value is one line), so only that is given.
std::string ValueReadingBackAs(std::string_view value);

// Whether the content starts with a byte-order mark of UTF-16, little- or big-endian (an editor's
// "Unicode"): a text whose names and values the 8-bit rules cannot find.
bool IsUtf16(std::string_view content);

class ProfileText {
  public:
    explicit ProfileText(std::string content);

    const std::string& Content() const { return content_; }

    // The first matching key's value in the first matching section, blanks trimmed and one pair
    // of quotes removed; it points into the content and is valid until the next edit.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;
    // The section's keys and bare lines in file order, blanks trimmed; comments and blank lines
    // left out.
    std::vector<std::string> SectionLines(std::string_view section) const;
    // The first matching section's key lines in file order, read in one walk over the section:
    // the reading of many keys of one section. They point into the content and are valid until
    // the next edit; where a key appears twice, Value reads the first.
    std::vector<ProfileKeyValue> SectionKeys(std::string_view section) const;
    // Every header line and the key lines after it, in file order, in one walk over the whole
    // text: the reading of all of a small file. Lines before the first header belong to no
    // section and are left out. A section whose name appears twice is handed out twice; Value reads
    // the first. The views are valid until the next edit.
    void ForEachHeaderAndKey(const std::function<void(const ProfileSectionLine&)>& visit) const;

    // The edits of the profile writes; every byte outside the changed lines is kept.
    // Replaces the first matching key's value in place, or adds key=value after the section's
    // last non-blank line, or adds the section and the line at the end.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Replaces the section's lines with `lines`, each ended with CR LF; adds a missing section at
    // the end.
    void SetSectionLines(std::string_view section, const std::vector<std::string>& lines);
    // Removes the section's header and lines; false when there is no such section (nothing
    // changed).
    bool RemoveSection(std::string_view section);

  private:
    // The lines of one section: its header and the lines up to the next header or the end.
    struct SectionSpan {
        std::size_t header = 0;  // first byte of the header line
        std::size_t bodyBegin = 0;
        std::size_t end = 0;  // first byte of the next header line, or the end of the content
        bool headerHasLineEnd = false;
    };

    // The first section of that name, names compared without regard to ASCII case.
    std::optional<SectionSpan> FindSection(std::string_view section) const;
    // Calls `visit` with each line that starts in [from, to), which must be a line start, in file
    // order, until `visit` returns false.
    template <typename Visit>
    void ForEachLine(std::size_t from, std::size_t to, Visit visit) const;
    // The section's first key of that name.
    std::optional<ProfileLine> FindKey(const SectionSpan& span, std::string_view key) const;
    // The last non-blank line that starts in [from, to); none when all are blank.
    std::optional<ProfileLine> LastNonBlank(std::size_t from, std::size_t to) const;

    // Replaces the bytes [from, to) with `text` and renews the header index around them.
    void Splice(std::size_t from, std::size_t to, std::string_view text);
    // Appends `text`, a missing final line end supplied first.
    void Append(std::string_view text);
    // The beginnings of the header lines that begin in [from, to), which must be line starts.
    void IndexHeaders(std::size_t from, std::size_t to, std::vector<std::size_t>& headers) const;

    std::string content_;
    std::vector<std::size_t> headers_;  // first byte of each header line, ascending
};

}  // namespace lorvane
