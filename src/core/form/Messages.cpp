// Filling a message's placeholders.
#include "core/form/Messages.h"

namespace lorvane {

std::string MessageText(MessageId id, std::initializer_list<std::string_view> arguments) {
    const std::string_view text = MessageTemplate(id);
    const std::string_view* next = arguments.begin();
    std::string filled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool placeholder =
            text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd');
        if (!placeholder) {
            filled += text[i];
            continue;
        }
        if (next != arguments.end())
            filled += *next++;
        ++i;
    }
    return filled;
}

}  // namespace lorvane
