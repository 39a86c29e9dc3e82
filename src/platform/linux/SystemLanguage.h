// SPDX-License-Identifier: Apache-2.0
// The system's language, taken from the locale: LC_ALL, else LC_MESSAGES, else LANG (an empty
// variable counts as unset, as POSIX has it). Two rules read it: the field help's Windows language
// ID, and the language of every other text.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/form/Messages.h"
#include "platform/SystemMessageLanguage.h"

namespace lorvane::platform {

inline constexpr std::uint16_t kLangIdEnglishUs = 0x0409;

// The language ID of a locale name such as "zh_CN.UTF-8" or "zh_TW@euro"; 0x0409 for every locale
// that is not one of the Chinese ones.
std::uint16_t LangIdFromLocale(std::string_view locale);

std::uint16_t SystemDefaultLangId();

// The language of the program's texts for a locale name: Chinese for a Chinese locale (zh, zh_CN,
// zh_TW, ...) and for C and POSIX, which choose no language, so that the program's own Chinese
// texts stay the default; English for every other language.
Language MessageLanguageFromLocale(std::string_view locale);

// SystemMessageLanguage is the same for the locale variables; Chinese when none is set.

}  // namespace lorvane::platform
