// SPDX-License-Identifier: Apache-2.0
// The option value checks (see OptionChecks.h).
#include "cli/OptionChecks.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/form/Messages.h"
#include "core/text/PathText.h"

namespace lorvane::cli {

namespace {

// The number that `text` spells in decimal digits; none for any other text or one that does not
// fit.
std::optional<unsigned long long> DecimalNumber(const std::string& text) {
    // The largest 18-digit number is below 10^18, and 64 bits hold more than 1.8 * 10^19, so
    // std::stoull cannot overflow. Leading zeros count as digits. Signs are refused, though
    // std::stoull itself would accept "-1" and wrap it round.
    constexpr std::size_t kMostDigits = 18;  // fits an unsigned long long
    if (text.empty() || text.size() > kMostDigits ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(text);
}

}  // namespace

// As CLI11 expects of a validator, an empty string accepts the value and any other string is the
// error message.
CLI::Validator ExistingFile() {
    return CLI::Validator(
        [](const std::string& name) {
            // With the error code, a failed lookup is reported through the status instead of an
            // exception. Links are followed, so a link to a folder is refused as a folder.
            std::error_code error;
            const std::filesystem::file_status status =
                std::filesystem::status(PathFromUtf8(name), error);
            if (!std::filesystem::exists(status))
                return MessageText(MessageId::CliNoSuchFile, {name});
            if (std::filesystem::is_directory(status))
                return MessageText(MessageId::CliFileIsFolder, {name});
            return std::string();
        },
        "");
}

// Both ends are accepted. They are captured by value because the check runs during parsing, after
// this call has returned. NumberFrom(1, 8) shows "1-8" in the help.
CLI::Validator NumberFrom(std::size_t first, std::size_t last) {
    return CLI::Validator(
        [first, last](const std::string& text) {
            const std::optional<unsigned long long> number = DecimalNumber(text);
            if (number && *number >= first && *number <= last)
                return std::string();
            return MessageText(MessageId::CliNotInRange,
                               {text, std::to_string(first), std::to_string(last)});
        },
        std::to_string(first) + "-" + std::to_string(last));
}

// "0" and "00" pass as decimal numbers, so zero needs its own test.
CLI::Validator PositiveNumber() {
    return CLI::Validator(
        [](const std::string& text) {
            const std::optional<unsigned long long> number = DecimalNumber(text);
            return number && *number > 0 ? std::string()
                                         : MessageText(MessageId::CliNotPositive, {text});
        },
        "");
}

// The words are copied into strings that the check owns, since the caller's list is gone by the
// time an option is parsed. For "10" and "16" the help shows {10,16}, while the error message uses
// NameList's form.
CLI::Validator OneOf(std::initializer_list<std::string_view> words) {
    std::vector<std::string> choices(words.begin(), words.end());
    std::string shown;
    for (const std::string& word : choices)
        shown += (shown.empty() ? "" : ",") + word;
    const std::string listed = NameList(choices);
    return CLI::Validator(
        [choices, listed](const std::string& text) {
            if (std::ranges::find(choices, text) != choices.end())
                return std::string();
            return MessageText(MessageId::CliNotOneOf, {text, listed});
        },
        "{" + shown + "}");
}

}  // namespace lorvane::cli
