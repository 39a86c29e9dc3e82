// SPDX-License-Identifier: Apache-2.0
// One history entry as a JSON line (see WriteHistory.h).
#include "core/commands/WriteHistory.h"

#include <string_view>

#include "core/text/FormattedText.h"
#include "core/text/JsonText.h"
#include "core/text/TextNumbers.h"

namespace lorvane {

namespace {

// AppendJsonString adds to the end of its target, so each call starts from an empty string. The
// result carries its own quotes; HistoryLine adds none.
std::string JsonString(std::string_view text) {
    std::string quoted;
    AppendJsonString(quoted, text);
    return quoted;
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    return HexText(bytes.data(), bytes.size());
}

}  // namespace

std::string HistoryLine(const HistoryEntry& entry) {
    // Each value here is already finished JSON text, since the loop below joins it in unchanged: a
    // new field must be encoded first, or a quote in it would break the line. The array's order is
    // the order of the keys in the line. A chip type of 5 becomes "0x05", padded to two digits.
    const std::pair<std::string_view, std::string> fields[] = {
        {"time", JsonString(entry.time)},
        {"user", JsonString(entry.user)},
        {"program", JsonString(entry.program)},
        {"action", JsonString(entry.action)},
        {"port", JsonString(entry.port)},
        {"instanceId", JsonString(entry.instanceId)},
        {"chipName", JsonString(entry.chipName)},
        {"chipType", JsonString(FormattedText("0x%02X", static_cast<unsigned>(entry.chipType)))},
        {"layout", JsonString(LayoutName(entry.layout))},
        {"before", JsonString(HexBytes(entry.before))},
        {"after", JsonString(HexBytes(entry.after))},
        {"outcome", JsonString(entry.outcome)},
    };
    std::string line = "{";
    for (const auto& [key, value] : fields) {
        // A length of 1 means that only the opening brace is there, so the first field gets no
        // comma before it.
        if (line.size() > 1)
            line += ',';
        line += JsonString(key) + ":" + value;
    }
    return line + "}";
}

}  // namespace lorvane
