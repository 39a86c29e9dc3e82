// SPDX-License-Identifier: Apache-2.0
// The profile text rules: finding lines and section headers in one buffer, classifying lines,
// finding sections and keys, and the edits of the profile writes.
#include "core/profile/ProfileText.h"

#include <algorithm>
#include <cstring>

#include "core/text/AsciiCase.h"

namespace lorvane {
namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr std::size_t kNone = std::string_view::npos;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Whether a line starts at `position` (0 < position < size): a line ends at LF, at CR LF, or at a
// CR that no LF follows. This depends on the two bytes around the position only, which is what
// lets an edit renew the index around its own bytes.
// Editors put it before the first line of a file they save as UTF-8. It stays in the content (a
// write keeps it) but is no part of the first line's text.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsLineStart(std::string_view content, std::size_t position) {
    if (position == kUtf8ByteOrderMark.size() && content.starts_with(kUtf8ByteOrderMark))
        return true;
    const char before = content[position - 1];
    return before == '\n' || (before == '\r' && content[position] != '\n');
}

// Finds line ends in a forward walk over the content. The next LF is searched once and remembered
// until the walk passes it; a CR is searched for only up to that LF, within the line itself. So a
// walk reads each byte about twice, whichever line ends the file uses.
class LineEnds {
  public:
    explicit LineEnds(std::string_view content) : content_(content) {}

    // The first byte of the line end at or after `from` (the end of the content when none).
    // `from` must not decrease from call to call.
    std::size_t TextEnd(std::size_t from) {
        if (!lfKnown_ || (nextLf_ != kNone && nextLf_ < from)) {
            nextLf_ = content_.find('\n', from);
            lfKnown_ = true;
        }
        const std::size_t limit = std::min(nextLf_, content_.size());
        const void* cr = std::memchr(content_.data() + from, '\r', limit - from);
        return cr != nullptr
                   ? static_cast<std::size_t>(static_cast<const char*>(cr) - content_.data())
                   : limit;
    }

    // The first byte after the line end that starts at `textEnd`.
    std::size_t LineEnd(std::size_t textEnd) const {
        if (textEnd >= content_.size())
            return textEnd;
        const bool crLf = content_[textEnd] == '\r' && textEnd + 1 < content_.size() &&
                          content_[textEnd + 1] == '\n';
        return textEnd + (crLf ? 2 : 1);
    }

  private:
    std::string_view content_;
    bool lfKnown_ = false;
    std::size_t nextLf_ = kNone;  // once known: the first LF at or after `from`, or none
};

void Classify(ProfileLine& line) {
    const std::string_view text = line.trimmed;
    if (text.empty()) {
        line.kind = LineKind::Blank;
    } else if (text.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (text.front() == '[' && text.find(']') != std::string_view::npos) {
        line.kind = LineKind::Header;
        line.name = TrimBlanks(text.substr(1, text.find(']') - 1));
    } else if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.name = TrimBlanks(text.substr(0, equals));
        line.value = TrimBlanks(text.substr(equals + 1));
    } else {
        line.kind = LineKind::Bare;
    }
}

// The line that starts at `begin`, classified.
ProfileLine LineAt(std::string_view content, LineEnds& ends, std::size_t begin) {
    ProfileLine line;
    line.begin = begin;
    line.textEnd = ends.TextEnd(begin);
    line.end = ends.LineEnd(line.textEnd);
    const std::size_t textBegin =
        begin == 0 && content.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : begin;
    line.trimmed = TrimBlanks(content.substr(textBegin, line.textEnd - textBegin));
    Classify(line);
    return line;
}

std::string KeyLine(std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    line += value;
    line += kNewLine;
    return line;
}

std::string HeaderLine(std::string_view section) {
    std::string line = "[";
    line += section;
    line += ']';
    line += kNewLine;
    return line;
}

// True when one pair of matching quotes ("..." or '...') wraps the whole value.
bool IsWrappedInQuotes(std::string_view value) {
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

// The value without one pair of matching quotes around the whole of it.
std::string_view WithoutQuotes(std::string_view value) {
    if (IsWrappedInQuotes(value))
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::optional<std::string_view> FindKeyValue(const std::vector<ProfileKeyValue>& keys,
                                             std::string_view key) {
    const std::string_view wanted = TrimBlanks(key);
    for (const ProfileKeyValue& entry : keys) {
        if (EqualIgnoringAsciiCase(entry.key, wanted))
            return entry.value;
    }
    return std::nullopt;
}

bool IsUtf16(std::string_view content) {
    return content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF");
}

std::string ValueReadingBackAs(std::string_view value) {
    // A value is one line: the rest would become lines of their own, other keys to the reader.
    value = value.substr(0, value.find_first_of("\r\n"));
    const bool blankAtEdge = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    if (!blankAtEdge && !IsWrappedInQuotes(value))
        return std::string(value);
    std::string quoted = "\"";
    quoted += value;
    quoted += '"';
    return quoted;
}

ProfileText::ProfileText(std::string content) : content_(std::move(content)) {
    IndexHeaders(0, content_.size(), headers_);
}

void ProfileText::IndexHeaders(std::size_t from, std::size_t to,
                               std::vector<std::size_t>& headers) const {
    // A header line is one whose first non-blank byte is '[' and that holds a ']': each '[' is
    // found with one search of the bytes and checked against its own line only.
    const std::string_view content(content_);
    LineEnds ends(content);
    for (std::size_t bracket = content.find('[', from); bracket < to;
         bracket = content.find('[', bracket + 1)) {
        std::size_t begin = bracket;
        while (begin > from && IsBlank(content[begin - 1]))
            --begin;
        if (begin > from && !IsLineStart(content, begin))
            continue;
        const std::size_t textEnd = ends.TextEnd(bracket);
        if (content.substr(bracket, textEnd - bracket).find(']') != std::string_view::npos)
            headers.push_back(begin);
    }
}

std::optional<ProfileText::SectionSpan> ProfileText::FindSection(std::string_view section) const {
    const std::string_view wanted = TrimBlanks(section);
    LineEnds ends(content_);
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        const ProfileLine header = LineAt(content_, ends, headers_[i]);
        if (!EqualIgnoringAsciiCase(header.name, wanted))
            continue;
        const std::size_t end = i + 1 < headers_.size() ? headers_[i + 1] : content_.size();
        return SectionSpan{header.begin, header.end, end, header.HasLineEnd()};
    }
    return std::nullopt;
}

template <typename Visit>
void ProfileText::ForEachLine(std::size_t from, std::size_t to, Visit visit) const {
    LineEnds ends(content_);
    for (std::size_t begin = from; begin < to;) {
        const ProfileLine line = LineAt(content_, ends, begin);
        if (!visit(line))
            return;
        begin = line.end;
    }
}

std::optional<ProfileLine> ProfileText::FindKey(const SectionSpan& span,
                                                std::string_view key) const {
    const std::string_view wanted = TrimBlanks(key);
    std::optional<ProfileLine> found;
    ForEachLine(span.bodyBegin, span.end, [&](const ProfileLine& line) {
        if (line.kind == LineKind::Key && EqualIgnoringAsciiCase(line.name, wanted))
            found = line;
        return !found;
    });
    return found;
}

std::optional<ProfileLine> ProfileText::LastNonBlank(std::size_t from, std::size_t to) const {
    std::optional<ProfileLine> last;
    ForEachLine(from, to, [&](const ProfileLine& line) {
        if (line.kind != LineKind::Blank)
            last = line;
        return true;
    });
    return last;
}

std::optional<std::string_view> ProfileText::Value(std::string_view section,
                                                   std::string_view key) const {
    const std::optional<SectionSpan> span = FindSection(section);
    if (!span)
        return std::nullopt;
    const std::optional<ProfileLine> line = FindKey(*span, key);
    if (!line)
        return std::nullopt;
    return WithoutQuotes(line->value);
}

std::vector<std::string> ProfileText::SectionLines(std::string_view section) const {
    std::vector<std::string> result;
    if (const std::optional<SectionSpan> span = FindSection(section)) {
        ForEachLine(span->bodyBegin, span->end, [&](const ProfileLine& line) {
            if (line.kind == LineKind::Key || line.kind == LineKind::Bare)
                result.emplace_back(line.trimmed);
            return true;
        });
    }
    return result;
}

std::vector<ProfileKeyValue> ProfileText::SectionKeys(std::string_view section) const {
    std::vector<ProfileKeyValue> result;
    if (const std::optional<SectionSpan> span = FindSection(section)) {
        ForEachLine(span->bodyBegin, span->end, [&](const ProfileLine& line) {
            if (line.kind == LineKind::Key)
                result.push_back(ProfileKeyValue{line.name, WithoutQuotes(line.value)});
            return true;
        });
    }
    return result;
}

void ProfileText::ForEachHeaderAndKey(
    const std::function<void(const ProfileSectionLine&)>& visit) const {
    LineEnds ends(content_);
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        const ProfileLine header = LineAt(content_, ends, headers_[i]);
        visit(ProfileSectionLine{LineKind::Header, header.name, {}, {}});
        const std::size_t end = i + 1 < headers_.size() ? headers_[i + 1] : content_.size();
        for (std::size_t begin = header.end; begin < end;) {
            const ProfileLine line = LineAt(content_, ends, begin);
            if (line.kind == LineKind::Key)
                visit(ProfileSectionLine{LineKind::Key, header.name, line.name,
                                         WithoutQuotes(line.value)});
            begin = line.end;
        }
    }
}

void ProfileText::Splice(std::size_t from, std::size_t to, std::string_view text) {
    content_.replace(from, to - from, text);
    const std::string_view content(content_);
    const std::size_t newEnd = from + text.size();

    // Whether a line starts at a position depends on the bytes before and at it, so line starts
    // can have changed in [from, newEnd] only: the lines from the one holding the byte before
    // `from` to the first line start after `newEnd` are indexed anew, the others are kept.
    std::size_t regionBegin = from == 0 ? 0 : from - 1;
    while (regionBegin > 0 && !IsLineStart(content, regionBegin))
        --regionBegin;
    LineEnds ends(content);
    const std::size_t regionEnd = ends.LineEnd(ends.TextEnd(newEnd));

    // The old index: kept before the region, dropped inside it, shifted after it.
    const std::size_t oldRegionEnd = regionEnd - text.size() + (to - from);
    const auto first = std::lower_bound(headers_.begin(), headers_.end(), regionBegin);
    const auto last = std::lower_bound(first, headers_.end(), oldRegionEnd);
    for (auto header = last; header != headers_.end(); ++header)
        *header = *header - oldRegionEnd + regionEnd;
    std::vector<std::size_t> region;
    IndexHeaders(regionBegin, regionEnd, region);
    const auto position = headers_.erase(first, last);
    headers_.insert(position, region.begin(), region.end());
}

void ProfileText::Append(std::string_view text) {
    const bool endsWithLineEnd =
        content_.empty() || content_.back() == '\r' || content_.back() == '\n';
    std::string appended = endsWithLineEnd ? "" : std::string(kNewLine);
    appended += text;
    Splice(content_.size(), content_.size(), appended);
}

void ProfileText::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::optional<SectionSpan> span = FindSection(section);
    if (!span) {
        Append(HeaderLine(section) + KeyLine(key, value));
        return;
    }

    if (const std::optional<ProfileLine> line = FindKey(*span, key)) {
        // In place: the key's spelling and everything up to the '=' stay; the line end stays.
        const std::size_t valueBegin = content_.find('=', line->begin) + 1;
        Splice(valueBegin, line->textEnd, value);
        return;
    }

    // After the section's last non-blank line (the header when there is none), so the blank lines
    // that separate it from the next section stay behind the new key.
    const ProfileLine last = *LastNonBlank(span->header, span->end);
    std::string text = last.HasLineEnd() ? "" : std::string(kNewLine);
    text += KeyLine(key, value);
    Splice(last.end, last.end, text);
}

void ProfileText::SetSectionLines(std::string_view section, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += kNewLine;
    }

    const std::optional<SectionSpan> span = FindSection(section);
    if (!span) {
        Append(HeaderLine(section) + text);
        return;
    }

    // The section's own lines run from after the header to its last non-blank line; the blank
    // lines that end the section are kept.
    const std::optional<ProfileLine> last = LastNonBlank(span->bodyBegin, span->end);
    if (!last) {
        const std::string lineEnd = span->headerHasLineEnd ? "" : std::string(kNewLine);
        Splice(span->bodyBegin, span->bodyBegin, lineEnd + text);
        return;
    }
    Splice(span->bodyBegin, last->end, text);
}

bool ProfileText::RemoveSection(std::string_view section) {
    const std::optional<SectionSpan> span = FindSection(section);
    if (!span)
        return false;
    Splice(span->header, span->end, "");
    return true;
}

}  // namespace lorvane
