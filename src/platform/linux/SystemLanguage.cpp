// SPDX-License-Identifier: Apache-2.0
// The default language ID from the locale variables (see SystemLanguage.h).
#include "platform/linux/SystemLanguage.h"

#include <cstdlib>

namespace lorvane::platform {

namespace {

struct LocaleLanguage {
    std::string_view languageAndTerritory;
    std::uint16_t langId;
};

constexpr LocaleLanguage kLocaleLanguages[] = {
    {"zh_CN", 0x0804},
    {"zh_TW", 0x0404},
    {"zh_HK", 0x0C04},
    {"zh_SG", 0x1004},
};

// Consulted in this order; the first one that is set and not empty decides.
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

// The locales under which the program's own Chinese texts are shown, by their language part:
// Chinese, and the two names that choose no language.
constexpr std::string_view kChineseTextLanguages[] = {"zh", "C", "POSIX"};

// The locale of the messages, or null when no variable is set.
const char* MessagesLocale() {
    for (const char* variable : kLocaleVariables) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return nullptr;
}

}  // namespace

std::uint16_t LangIdFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::string_view languageAndTerritory = locale.substr(0, locale.find_first_of(".@"));
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        if (entry.languageAndTerritory == languageAndTerritory) {
            return entry.langId;
        }
    }
    return kLangIdEnglishUs;
}

std::uint16_t SystemDefaultLangId() {
    const char* locale = MessagesLocale();
    return locale != nullptr ? LangIdFromLocale(locale) : kLangIdEnglishUs;
}

Language MessageLanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    for (const std::string_view chinese : kChineseTextLanguages) {
        if (language == chinese) {
            return Language::Chinese;
        }
    }
    return Language::English;
}

Language SystemMessageLanguage() {
    const char* locale = MessagesLocale();
    return locale != nullptr ? MessageLanguageFromLocale(locale) : Language::Chinese;
}

}  // namespace lorvane::platform
