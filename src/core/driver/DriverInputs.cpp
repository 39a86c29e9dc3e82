// SPDX-License-Identifier: Apache-2.0
// The driver generation's input texts and their checks.
#include "core/driver/DriverInputs.h"

#include <algorithm>

namespace lorvane {

namespace {

constexpr std::size_t kFolderPrefixCharacters = 19;
constexpr char kFolderPrefixEnd = '/';
constexpr char kFolderReplacement = '_';

// Characters with a meaning of their own in an INF line: ';' starts a comment, '%' encloses a
// string key, '"' quotes, '=' and ',' split keys and values, brackets make a section header.
constexpr std::string_view kInfMetacharacters = ";%\"=,[]";

bool IsControlCharacter(char character) {
    const auto code = static_cast<unsigned char>(character);
    return code < 0x20 || code == 0x7F;
}

bool IsUnsafeInfCharacter(char character) {
    return IsControlCharacter(character) ||
           kInfMetacharacters.find(character) != std::string_view::npos;
}

bool IsFolderNameCharacter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9') || character == '-' || character == '_' ||
           character == '.';
}

}  // namespace

IdTexts ReadIdTexts(const FormControls& form) {
    return IdTexts{form.Text(ControlIds::kVidEdit).substr(0, kIdTextCharacters),
                   form.Text(ControlIds::kPidEdit).substr(0, kIdTextCharacters)};
}

bool IsSafeInfText(std::string_view text) {
    return std::none_of(text.begin(), text.end(), IsUnsafeInfCharacter);
}

bool IsSafeChipName(std::string_view chipName) {
    return IsSafeInfText(chipName);
}

bool AreSafeIdTexts(const IdTexts& ids) {
    return IsSafeInfText(ids.vid) && IsSafeInfText(ids.pid);
}

std::string FolderNamePrefix(std::string_view chipName) {
    std::string prefix(
        chipName.substr(0, chipName.find(kFolderPrefixEnd)).substr(0, kFolderPrefixCharacters));
    std::replace_if(
        prefix.begin(), prefix.end(), [](char c) { return !IsFolderNameCharacter(c); },
        kFolderReplacement);
    return prefix;
}

}  // namespace lorvane
