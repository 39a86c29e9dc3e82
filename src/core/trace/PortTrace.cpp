// SPDX-License-Identifier: Apache-2.0
// Writing and reading the trace's lines (see PortTrace.h). A line is a flat JSON object whose
// values are strings or integers; the reader takes exactly that and nothing more.
#include "core/trace/PortTrace.h"

#include <charconv>
#include <concepts>
#include <map>

#include "core/text/JsonText.h"
#include "core/text/TextNumbers.h"

namespace lorvane {

namespace {

// Turns headers and calls into single JSON lines and reads such lines back. Formatting goes
// through LineWriter; reading takes the text line by line, parses a line into a map with
// LineReader and pulls typed values out of that map with FieldReader. On reading, the function's
// row in kTracedFunctions decides which optional fields a call must have, whereas writing goes by
// which optionals are set. A header has to come before the first call, and the first refused line
// ends the read without a partial trace.
constexpr std::string_view kTraceKind = "lorvane port library";
// ReadHeader accepts this number only, so changing it makes earlier recordings unreadable.
constexpr std::uint64_t kTraceFormat = 1;

// The keys of a line.
constexpr std::string_view kTraceKey = "trace";
constexpr std::string_view kFormatKey = "format";
constexpr std::string_view kVersionKey = "version";
constexpr std::string_view kPlatformKey = "platform";
constexpr std::string_view kLibraryKey = "library";
constexpr std::string_view kLibrarySizeKey = "librarySize";
constexpr std::string_view kLibrarySha256Key = "librarySha256";
constexpr std::string_view kCallKey = "call";
constexpr std::string_view kFunctionKey = "function";
constexpr std::string_view kPortKey = "port";
constexpr std::string_view kChipInKey = "chipIn";
constexpr std::string_view kLengthInKey = "lengthIn";
constexpr std::string_view kRecordInKey = "recordIn";
constexpr std::string_view kChipOutKey = "chipOut";
constexpr std::string_view kLengthOutKey = "lengthOut";
constexpr std::string_view kRecordOutKey = "recordOut";
constexpr std::string_view kResultKey = "result";
constexpr std::string_view kMicrosecondsKey = "microseconds";

// Writes one object, a key at a time.
class LineWriter {
  public:
    LineWriter() : line_("{") {}

    void Text(std::string_view key, std::string_view value) {
        Key(key);
        AppendJsonString(line_, value);
    }
    // Sizes, call numbers and times are unsigned 64-bit: each value is written in its own type, so
    // that one above the signed range reads back as it was.
    template <std::integral Value>
    void Number(std::string_view key, Value value) {
        Key(key);
        line_ += std::to_string(value);
    }
    // The bytes 0A 00 become "0A00"; an empty area becomes an empty string, which reads back as a
    // present, empty area.
    void Bytes(std::string_view key, const TracedBytes& bytes) {
        Text(key, HexText(bytes.data(), bytes.size()));
    }
    // Works on a copy, so line_ itself stays without its closing brace.
    std::string Finish() { return line_ + "}"; }

  private:
    void Key(std::string_view key) {
        // Before the first key the line holds just the opening brace; a longer line already has a
        // pair and needs a comma.
        if (line_.size() > 1)
            line_ += ',';
        line_ += '"';
        // Keys go in unescaped, so they must not hold quotes, backslashes or control characters.
        line_ += key;
        line_ += "\":";
    }

    std::string line_;
};

// A value of a line: a string, or an integer kept as its text.
struct LineValue {
    // Tells "5" from 5: both have the text 5, but FieldReader takes the first only as a string and
    // the second only as an integer.
    bool isText = false;
    std::string text;
};
using LineObject = std::map<std::string, LineValue, std::less<>>;

// Reads one flat object; empty when the line is not one.
class LineReader {
  public:
    // Keeps a view, so the line's characters must outlive the reader; the object it returns owns
    // its strings.
    explicit LineReader(std::string_view line) : line_(line) {}

    std::optional<LineObject> Object() {
        LineObject object;
        Blanks();
        if (!Take('{'))
            return std::nullopt;
        Blanks();
        // The empty object is handled here because the loop expects a key after each brace or
        // comma. For the same reason a trailing comma, as in {"a":1,}, is refused.
        if (Take('}'))
            return End(std::move(object));
        while (true) {
            Blanks();
            std::optional<std::string> key = String();
            Blanks();
            if (!key || !Take(':'))
                return std::nullopt;
            Blanks();
            std::optional<LineValue> value = Value();
            // A repeated key is refused, since emplace would silently keep the first value and
            // drop the second.
            if (!value || object.count(*key) > 0)
                return std::nullopt;
            object.emplace(std::move(*key), std::move(*value));
            Blanks();
            if (Take('}'))
                return End(std::move(object));
            if (!Take(','))
                return std::nullopt;
        }
    }

  private:
    std::optional<LineObject> End(LineObject object) {
        Blanks();
        // Anything but blanks after the closing brace makes the whole line invalid, such as a
        // second object on it.
        if (position_ != line_.size())
            return std::nullopt;
        return object;
    }
    void Blanks() {
        while (position_ < line_.size() &&
               (line_[position_] == ' ' || line_[position_] == '\t' || line_[position_] == '\r'))
            ++position_;
    }
    // Moves on only when the character matches, so a failed Take leaves the position for the next
    // test.
    bool Take(char c) {
        if (position_ < line_.size() && line_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }
    std::optional<LineValue> Value() {
        if (position_ < line_.size() && line_[position_] == '"') {
            std::optional<std::string> text = String();
            if (!text)
                return std::nullopt;
            return LineValue{true, std::move(*text)};
        }
        const std::size_t start = position_;
        Take('-');
        while (position_ < line_.size() && line_[position_] >= '0' && line_[position_] <= '9')
            ++position_;
        // No digits at all, or a lone minus sign, is no integer. For 1.5 the value ends after the
        // 1, and Object then refuses the point because it is neither a comma nor a brace.
        if (position_ == start || line_[position_ - 1] == '-')
            return std::nullopt;
        return LineValue{false, std::string(line_.substr(start, position_ - start))};
    }
    std::optional<std::string> String() {
        if (!Take('"'))
            return std::nullopt;
        std::string text;
        while (position_ < line_.size()) {
            const char c = line_[position_++];
            if (c == '"')
                return text;
            if (c != '\\') {
                // Bytes other than quotes and backslashes are taken as they stand, which carries
                // UTF-8 through unchanged.
                text += c;
                continue;
            }
            if (position_ >= line_.size())
                return std::nullopt;
            const char escaped = line_[position_++];
            switch (escaped) {
                case '"':
                case '\\':
                case '/':
                    text += escaped;
                    break;
                case 'n':
                    text += '\n';
                    break;
                case 'r':
                    text += '\r';
                    break;
                case 't':
                    text += '\t';
                    break;
                case 'u': {
                    // Only the escapes the writer makes: control characters, \u0000 to \u001F.
                    if (position_ + 4 > line_.size())
                        return std::nullopt;
                    const std::string_view digits = line_.substr(position_, 4);
                    if (digits.substr(0, 2) != "00" ||
                        digits.find_first_not_of("0123456789ABCDEFabcdef") !=
                            std::string_view::npos)
                        return std::nullopt;
                    const std::uint32_t code = ParseHexText(digits);
                    if (code >= 0x20)
                        return std::nullopt;
                    text += static_cast<char>(code);
                    position_ += 4;
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        // The line ended before the closing quote.
        return std::nullopt;
    }

    std::string_view line_;
    // Index of the next byte to read; it equals the line's size once everything is consumed.
    std::size_t position_ = 0;
};

// Reads the fields of one object by key, remembering the first that is missing or malformed.
class FieldReader {
  public:
    // Keeps a reference, so the object must outlive this reader.
    explicit FieldReader(const LineObject& object) : object_(object) {}

    // Returns a value even on failure, an empty string for a missing key, so callers can read
    // several fields in a row and test Failure() once afterwards.
    std::string Text(std::string_view key) {
        const LineValue* value = Find(key);
        if (value != nullptr && !value->isText)
            Fail(key);
        return value != nullptr ? value->text : std::string();
    }
    template <typename Number>
    Number Integer(std::string_view key) {
        const LineValue* value = Find(key);
        // Starts at zero, which is what a missing field returns.
        Number number{};
        if (value == nullptr)
            return number;
        const char* end = value->text.data() + value->text.size();
        const auto [last, error] = std::from_chars(value->text.data(), end, number);
        // from_chars reports values outside the type's range, such as 4294967296 for a 32-bit
        // length, and a minus sign for an unsigned type. The comparison with end refuses a number
        // followed by other characters.
        if (value->isText || error != std::errc() || last != end)
            Fail(key);
        return number;
    }
    TracedBytes Bytes(std::string_view key) {
        const std::string hex = Text(key);
        // Checked here because BytesOfHexText reports nothing itself: it drops an odd last digit
        // and turns a bad pair into 0.
        if (hex.size() % 2 != 0 ||
            hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
            Fail(key);
        const std::string bytes = BytesOfHexText(hex);
        return TracedBytes(bytes.begin(), bytes.end());
    }
    // Unlike the reading methods, this records no failure for a missing key, so it can be used to
    // ask what kind of line this is.
    bool Has(std::string_view key) const { return object_.find(key) != object_.end(); }
    const std::string& Failure() const { return failure_; }

  private:
    const LineValue* Find(std::string_view key) {
        const auto found = object_.find(key);
        if (found == object_.end()) {
            Fail(key);
            return nullptr;
        }
        return &found->second;
    }
    void Fail(std::string_view key) {
        // Later failures do not replace the first, so the message names the earliest field read
        // that was wrong.
        if (failure_.empty())
            failure_ = "the field \"" + std::string(key) + "\" is missing or malformed";
    }

    const LineObject& object_;
    std::string failure_;
};

std::optional<TracedFunction> FunctionNamed(std::string_view name) {
    for (const TracedFields& fields : kTracedFunctions) {
        if (fields.name == name)
            return fields.function;
    }
    return std::nullopt;
}

// Returns the reason for a refusal, or empty on success.
std::optional<std::string> ReadHeader(FieldReader& fields, TraceHeader& header) {
    // Kind and format are tested before the other fields, so a foreign file is reported as such
    // and not by some missing field. A missing format reads as 0 and is reported as the wrong
    // format.
    if (fields.Text(kTraceKey) != kTraceKind)
        return "this is no port-library trace";
    if (fields.Integer<std::uint64_t>(kFormatKey) != kTraceFormat)
        return "the trace's format is not " + std::to_string(kTraceFormat);
    header.version = fields.Text(kVersionKey);
    header.platform = fields.Text(kPlatformKey);
    header.library = fields.Text(kLibraryKey);
    header.librarySize = fields.Integer<std::uint64_t>(kLibrarySizeKey);
    header.librarySha256 = fields.Text(kLibrarySha256Key);
    if (!fields.Failure().empty())
        return fields.Failure();
    return std::nullopt;
}

// Returns the reason for a refusal, or empty on success. The function is read first because its
// row decides which fields are required; keys outside that row are ignored.
std::optional<std::string> ReadCall(FieldReader& fields, TracedCall& call) {
    const std::string name = fields.Text(kFunctionKey);
    const std::optional<TracedFunction> function = FunctionNamed(name);
    if (!function)
        return "unknown function \"" + name + "\"";
    const TracedFields& has = FieldsOf(*function);
    call.number = fields.Integer<std::uint64_t>(kCallKey);
    call.function = *function;
    call.port = fields.Text(kPortKey);
    if (has.chipIn)
        call.chipIn = fields.Bytes(kChipInKey);
    if (has.lengthIn)
        call.lengthIn = fields.Integer<std::uint32_t>(kLengthInKey);
    if (has.recordIn)
        call.recordIn = fields.Bytes(kRecordInKey);
    if (has.chipOut)
        call.chipOut = fields.Bytes(kChipOutKey);
    if (has.lengthOut)
        call.lengthOut = fields.Integer<std::uint32_t>(kLengthOutKey);
    if (has.recordOut)
        call.recordOut = fields.Bytes(kRecordOutKey);
    call.result = fields.Integer<int>(kResultKey);
    call.microseconds = fields.Integer<std::uint64_t>(kMicrosecondsKey);
    // This one test covers all the reads above; after a failure the call may be partly filled and
    // must not be used.
    if (!fields.Failure().empty())
        return fields.Failure();
    return std::nullopt;
}

// Appends nothing for an absent area. Each piece begins with ", ", which DescribeInputs relies on
// when it strips the first separator.
void DescribeBytes(std::string& text, std::string_view key,
                   const std::optional<TracedBytes>& bytes) {
    if (bytes)
        text += ", " + std::string(key) + " " + HexText(bytes->data(), bytes->size());
}

}  // namespace

const TracedFields& FieldsOf(TracedFunction function) {
    // Indexing by the enum's value works because the header's static_assert holds the table to the
    // enum's order.
    return kTracedFunctions[static_cast<std::size_t>(function)];
}

std::string FormatTraceHeader(const TraceHeader& header) {
    LineWriter line;
    line.Text(kTraceKey, kTraceKind);
    line.Number(kFormatKey, kTraceFormat);
    line.Text(kVersionKey, header.version);
    line.Text(kPlatformKey, header.platform);
    line.Text(kLibraryKey, header.library);
    line.Number(kLibrarySizeKey, header.librarySize);
    line.Text(kLibrarySha256Key, header.librarySha256);
    return line.Finish();
}

// Writes the optionals that are set without comparing them to the function's row. The caller has
// to set exactly the row's fields: ReadCall refuses a line that lacks one and ignores an extra
// one.
std::string FormatTracedCall(const TracedCall& call) {
    LineWriter line;
    line.Number(kCallKey, call.number);
    line.Text(kFunctionKey, FieldsOf(call.function).name);
    line.Text(kPortKey, call.port);
    if (call.chipIn)
        line.Bytes(kChipInKey, *call.chipIn);
    if (call.lengthIn)
        line.Number(kLengthInKey, *call.lengthIn);
    if (call.recordIn)
        line.Bytes(kRecordInKey, *call.recordIn);
    if (call.chipOut)
        line.Bytes(kChipOutKey, *call.chipOut);
    if (call.lengthOut)
        line.Number(kLengthOutKey, *call.lengthOut);
    if (call.recordOut)
        line.Bytes(kRecordOutKey, *call.recordOut);
    line.Number(kResultKey, call.result);
    line.Number(kMicrosecondsKey, call.microseconds);
    return line.Finish();
}

PortTraceRead ReadPortTrace(std::string_view text) {
    PortTrace trace;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Without a final newline, the rest of the text is the last line and the loop ends after
        // it. The carriage return of a CRLF ending stays on the line and is skipped as a blank.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines are skipped, so reported numbers match the lines of the file.
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        const auto refused = [lineNumber](const std::string& why) {
            return PortTraceRead{std::nullopt, "line " + std::to_string(lineNumber) + ": " + why};
        };
        // Must stay a named variable, since FieldReader refers to it until the line is done.
        const std::optional<LineObject> object = LineReader(line).Object();
        if (!object)
            return refused("not a JSON object of strings and numbers");
        FieldReader fields(*object);
        // The trace key alone marks a header; from here on a bad field refuses the line instead of
        // trying it as a call.
        if (fields.Has(kTraceKey)) {
            TraceHeader header;
            if (const std::optional<std::string> failure = ReadHeader(fields, header))
                return refused(*failure);
            trace.headers.push_back(std::move(header));
            continue;
        }
        if (trace.headers.empty())
            return refused("a call before the trace's header");
        TracedCall call;
        if (const std::optional<std::string> failure = ReadCall(fields, call))
            return refused(*failure);
        // Headers and calls go into separate lists, so a trace with several recordings does not
        // keep which header a call followed.
        trace.calls.push_back(std::move(call));
    }
    // Reached only when the text is empty or all blank lines, as a call without a header is
    // refused in the loop.
    if (trace.headers.empty())
        return PortTraceRead{std::nullopt, "the trace has no header"};
    return PortTraceRead{std::move(trace), {}};
}

std::string DescribeInputs(const TracedCall& call) {
    std::string text = std::string(FieldsOf(call.function).name) + " on " +
                       (call.port.empty() ? std::string("an unknown port") : call.port);
    std::string inputs;
    DescribeBytes(inputs, kChipInKey, call.chipIn);
    if (call.lengthIn)
        inputs += ", " + std::string(kLengthInKey) + " " + std::to_string(*call.lengthIn);
    DescribeBytes(inputs, kRecordInKey, call.recordIn);
    // Drops the leading ", ". A call without inputs gets no "with" part, as in
    // "ZQPORT_ExitConfigMode on ttyUSB0".
    if (!inputs.empty())
        text += " with " + inputs.substr(2);
    return text;
}

}  // namespace lorvane
