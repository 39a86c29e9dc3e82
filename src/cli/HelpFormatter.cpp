// SPDX-License-Identifier: Apache-2.0
// The help layout (see HelpFormatter.h).
#include "cli/HelpFormatter.h"

#include <utility>

#include "core/form/Messages.h"

namespace lorvane::cli {

namespace {

// The code points that a terminal shows two columns wide: Hangul Jamo, the CJK blocks with their
// punctuation, Hangul syllables, compatibility ideographs and forms, and the full-width forms.
constexpr std::pair<char32_t, char32_t> kWideRanges[] = {
    {0x1100, 0x115F}, {0x2E80, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6},
};

// Both ends of a range count as wide.
bool IsWide(char32_t code) {
    for (const auto& [first, last] : kWideRanges) {
        if (code >= first && code <= last)
            return true;
    }
    return false;
}

}  // namespace

// Decodes each sequence by its lead byte. For "中" (E4 B8 AD) the length is 3, the mask 0x7F >> 3 =
// 0x0F leaves 4, and the two following bytes, six bits each, make 0x4E2D. That lies in
// 0x2E80-0xA4CF, so the character takes two columns.
std::size_t TerminalColumns(std::string_view utf8) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        // The second condition stops at the end of the text when the last sequence is cut short.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        columns += IsWide(code) ? 2 : 1;
        i += length;
    }
    return columns;
}

HelpFormatter::HelpFormatter() {
    // CLI11's label keys, which are also its English texts.
    const std::pair<const char*, MessageId> labels[] = {
        {"Usage", MessageId::CliUsageLabel},
        {"OPTIONS", MessageId::CliOptionsLabel},
        {"SUBCOMMAND", MessageId::CliCommandLabel},
        {"Positionals", MessageId::CliPositionalsHeading},
        {"REQUIRED", MessageId::CliRequiredLabel},
        {"Needs", MessageId::CliNeedsLabel},
        {"Excludes", MessageId::CliExcludesLabel},
    };
    // The texts are copied when the formatter is made, so a language chosen afterwards does not
    // reach these labels.
    for (const auto& [key, text] : labels)
        label(key, std::string(MessageTemplate(text)));
}

// Pads by terminal columns, not bytes. With a column width of 30, "  --vid" takes 7 columns and
// gets 23 spaces. An empty description leaves the name alone on its line.
std::string HelpFormatter::Entry(const std::string& name, const std::string& description) const {
    const std::string first = "  " + name;
    const std::size_t columns = TerminalColumns(first);
    const std::string indent(column_width_, ' ');
    std::string entry = first;
    if (!description.empty()) {
        // A name that exactly fills the column also moves the description down, as no space would
        // be left between them.
        if (columns >= column_width_)
            entry += "\n" + indent;
        else
            entry += std::string(column_width_ - columns, ' ');
        for (const char c : description) {
            entry += c;
            if (c == '\n')
                entry += indent;
        }
    }
    return entry + "\n";
}

// Options and subcommands both go through Entry, so their descriptions start in the same column.
std::string HelpFormatter::make_option(const CLI::Option* option, bool isPositional) const {
    return Entry(make_option_name(option, isPositional) + make_option_opts(option),
                 make_option_desc(option));
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
    return Entry(command->get_display_name(true), command->get_description());
}

}  // namespace lorvane::cli
