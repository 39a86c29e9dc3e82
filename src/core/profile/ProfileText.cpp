// The profile text rules: splitting into lines, classifying them, finding sections and keys, and
// the edits of the profile writes.
#include "core/profile/ProfileText.h"

#include <algorithm>

namespace lorvane {
namespace {

constexpr std::string_view kNewLine = "\r\n";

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

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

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

std::vector<ProfileLine> SplitLines(std::string_view content) {
    std::vector<ProfileLine> lines;
    std::size_t begin = 0;
    while (begin < content.size()) {
        ProfileLine line;
        line.begin = begin;
        line.textEnd = std::min(content.find_first_of("\r\n", begin), content.size());
        line.end = line.textEnd;
        if (line.end < content.size()) {
            const bool crLf = content[line.end] == '\r' && line.end + 1 < content.size() &&
                              content[line.end + 1] == '\n';
            line.end += crLf ? 2 : 1;
        }
        line.trimmed = TrimBlanks(content.substr(line.begin, line.textEnd - line.begin));
        Classify(line);
        lines.push_back(line);
        begin = line.end;
    }
    return lines;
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

// Compares ASCII letters without regard to case; other bytes must be equal.
bool NamesMatch(std::string_view left, std::string_view right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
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

std::string ValueReadingBackAs(std::string_view value) {
    const bool blankAtEdge = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    if (!blankAtEdge && !IsWrappedInQuotes(value))
        return std::string(value);
    std::string quoted = "\"";
    quoted += value;
    quoted += '"';
    return quoted;
}

ProfileText::ProfileText(std::string content)
    : content_(std::move(content)), lines_(SplitLines(content_)) {}

std::optional<SectionSpan> ProfileText::FindSection(std::string_view section) const {
    const std::string_view wanted = TrimBlanks(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != LineKind::Header || !NamesMatch(lines_[i].name, wanted))
            continue;
        SectionSpan span{i, i + 1};
        while (span.endLine < lines_.size() && lines_[span.endLine].kind != LineKind::Header)
            ++span.endLine;
        return span;
    }
    return std::nullopt;
}

std::optional<std::size_t> ProfileText::FindKey(const SectionSpan& span,
                                                std::string_view key) const {
    const std::string_view wanted = TrimBlanks(key);
    for (std::size_t i = span.header + 1; i < span.endLine; ++i) {
        if (lines_[i].kind == LineKind::Key && NamesMatch(lines_[i].name, wanted))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string_view> ProfileText::Value(std::string_view section,
                                                   std::string_view key) const {
    const std::optional<SectionSpan> span = FindSection(section);
    if (!span)
        return std::nullopt;
    const std::optional<std::size_t> line = FindKey(*span, key);
    if (!line)
        return std::nullopt;
    return WithoutQuotes(lines_[*line].value);
}

std::vector<std::string> ProfileText::SectionLines(std::string_view section) const {
    std::vector<std::string> result;
    const std::optional<SectionSpan> span = FindSection(section);
    if (!span)
        return result;
    for (std::size_t i = span->header + 1; i < span->endLine; ++i) {
        if (lines_[i].kind == LineKind::Key || lines_[i].kind == LineKind::Bare)
            result.emplace_back(lines_[i].trimmed);
    }
    return result;
}

std::optional<std::size_t> ProfileText::LastNonBlank(std::size_t from, std::size_t to) const {
    for (std::size_t i = to; i > from; --i) {
        if (lines_[i - 1].kind != LineKind::Blank)
            return i - 1;
    }
    return std::nullopt;
}

std::string ProfileText::Spliced(std::size_t from, std::size_t to, std::string_view text) const {
    std::string result = content_.substr(0, from);
    result += text;
    result += std::string_view(content_).substr(to);
    return result;
}

std::string ProfileText::Appended(std::string_view text) const {
    std::string result = content_;
    if (!lines_.empty() && !lines_.back().HasLineEnd())
        result += kNewLine;
    result += text;
    return result;
}

std::string ProfileText::WithValue(std::string_view section, std::string_view key,
                                   std::string_view value) const {
    const std::optional<SectionSpan> span = FindSection(section);
    if (!span)
        return Appended(HeaderLine(section) + KeyLine(key, value));

    if (const std::optional<std::size_t> keyLine = FindKey(*span, key)) {
        // In place: the key's spelling and everything up to the '=' stay; the line end stays.
        const ProfileLine& line = lines_[*keyLine];
        const std::size_t valueBegin = content_.find('=', line.begin) + 1;
        return Spliced(valueBegin, line.textEnd, value);
    }

    // After the section's last non-blank line (the header when there is none), so the blank lines
    // that separate it from the next section stay behind the new key.
    const ProfileLine& last = lines_[*LastNonBlank(span->header, span->endLine)];
    std::string text = last.HasLineEnd() ? "" : std::string(kNewLine);
    text += KeyLine(key, value);
    return Spliced(last.end, last.end, text);
}

std::string ProfileText::WithSectionLines(std::string_view section,
                                          const std::vector<std::string>& lines) const {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += kNewLine;
    }

    const std::optional<SectionSpan> span = FindSection(section);
    if (!span)
        return Appended(HeaderLine(section) + text);

    // The section's own lines run from after the header to its last non-blank line; the blank
    // lines that end the section are kept.
    const ProfileLine& header = lines_[span->header];
    const std::optional<std::size_t> last = LastNonBlank(span->header + 1, span->endLine);
    if (!last) {
        const std::string lineEnd = header.HasLineEnd() ? "" : std::string(kNewLine);
        return Spliced(header.end, header.end, lineEnd + text);
    }
    return Spliced(lines_[span->header + 1].begin, lines_[*last].end, text);
}

std::optional<std::string> ProfileText::WithoutSection(std::string_view section) const {
    const std::optional<SectionSpan> span = FindSection(section);
    if (!span)
        return std::nullopt;
    const std::size_t from = lines_[span->header].begin;
    const std::size_t to =
        span->endLine < lines_.size() ? lines_[span->endLine].begin : content_.size();
    return Spliced(from, to, "");
}

}  // namespace lorvane
