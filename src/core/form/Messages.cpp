// SPDX-License-Identifier: Apache-2.0
// The selected language and filling a message's placeholders.
#include "core/form/Messages.h"

namespace lorvane {

namespace {

// Program-wide, as the window's texts are: set once at start, read by every text shown after.
Language selectedLanguage = Language::Chinese;

}  // namespace

void SelectLanguage(Language language) {
    selectedLanguage = language;
}

Language SelectedLanguage() {
    return selectedLanguage;
}

// The id is the index of its row, which RowsFollowTheIds checks at compile time, so no search is
// needed.
std::string_view MessageTemplate(MessageId id, Language language) {
    const MessageRow& row = kMessages[static_cast<std::size_t>(id)];
    return language == Language::English ? row.english : row.chinese;
}

std::string_view MessageTemplate(MessageId id) {
    return MessageTemplate(id, selectedLanguage);
}

std::string MessageText(MessageId id, std::initializer_list<std::string_view> arguments) {
    return MessageText(id, std::span(arguments.begin(), arguments.size()));
}

// Scans the template once and appends arguments unscanned, so a "%s" inside an argument stays as
// it is. PortHeldBy in English with the single argument "COM3" gives "COM3 is in use (, process
// )".
std::string MessageText(MessageId id, std::span<const std::string_view> arguments) {
    const std::string_view text = MessageTemplate(id);
    const std::string_view* next = arguments.data();
    std::string filled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool placeholder =
            text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd');
        if (!placeholder) {
            filled += text[i];
            continue;
        }
        // Arguments beyond the last placeholder are ignored.
        if (next != arguments.data() + arguments.size())
            filled += *next++;
        // Skips the placeholder's letter; the loop's own step has passed the '%' alone.
        ++i;
    }
    return filled;
}

std::string NameList(std::span<const std::string> names) {
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty())
            list += MessageTemplate(MessageId::NameSeparator);
        list += name;
    }
    return list;
}

}  // namespace lorvane
