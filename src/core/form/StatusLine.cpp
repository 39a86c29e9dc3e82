// SPDX-License-Identifier: Apache-2.0
// Formatting and showing the status line.
#include "core/form/StatusLine.h"

#include "core/text/Utf8.h"

namespace lorvane {

std::string StatusLineText(std::string_view message) {
    std::string line(StatusPrefix());
    line += Utf8Prefix(message, kStatusMessageCapacity);
    return std::string(Utf8Prefix(line, kStatusLineCapacity));
}

void AppendToStatus(FormControls& form, std::string_view note) {
    const std::string line = form.Text(ControlIds::kStatusLine);
    // A text without the prefix is not a status message this program showed.
    const std::string_view prefix = StatusPrefix();
    std::string text = line.starts_with(prefix) ? line.substr(prefix.size()) : "";
    if (!text.empty())
        text += MessageTemplate(MessageId::NoteSeparator);
    text += note;
    form.SetText(ControlIds::kStatusLine, StatusLineText(text));
}

void ShowStatus(FormControls& form, MessageId id,
                std::initializer_list<std::string_view> arguments) {
    form.SetText(ControlIds::kStatusLine, StatusLineText(MessageText(id, arguments)));
}

}  // namespace lorvane
