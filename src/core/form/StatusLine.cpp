// Formatting and showing the status line.
#include "core/form/StatusLine.h"

#include <cstdarg>
#include <cstdint>

#include "core/text/FormattedText.h"

namespace lorvane {

namespace {

constexpr std::string_view kNoteSeparator = "；";

// The longest prefix of `text` of at most `capacity` bytes that does not end inside a UTF-8
// character.
std::string_view CutUtf8(std::string_view text, std::size_t capacity) {
    if (text.size() <= capacity)
        return text;
    std::size_t end = capacity;
    while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace

std::string StatusLineText(std::string_view message) {
    std::string line(kStatusPrefix);
    line += CutUtf8(message, kStatusMessageCapacity);
    return std::string(CutUtf8(line, kStatusLineCapacity));
}

void ShowStatus(FormControls& form, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string message = FormattedTextV(format, arguments);
    va_end(arguments);
    form.SetText(ControlIds::kStatusLine, StatusLineText(message));
}

void AppendToStatus(FormControls& form, std::string_view note) {
    const std::string line = form.Text(ControlIds::kStatusLine);
    // A text without the prefix is not a status message this program showed.
    std::string text = line.starts_with(kStatusPrefix) ? line.substr(kStatusPrefix.size()) : "";
    if (!text.empty())
        text += kNoteSeparator;
    text += note;
    form.SetText(ControlIds::kStatusLine, StatusLineText(text));
}

void ShowMessage(FormControls& form, MessageId id,
                 std::initializer_list<std::string_view> arguments) {
    form.SetText(ControlIds::kStatusLine, StatusLineText(MessageText(id, arguments)));
}

}  // namespace lorvane
