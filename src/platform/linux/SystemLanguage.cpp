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
    for (const char* variable : kLocaleVariables) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return LangIdFromLocale(value);
        }
    }
    return kLangIdEnglishUs;
}

}  // namespace lorvane::platform
