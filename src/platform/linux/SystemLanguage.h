// The system's default language as a Windows language ID, taken from the locale: LC_ALL, else
// LC_MESSAGES, else LANG (an empty variable counts as unset, as POSIX has it).
#pragma once

#include <cstdint>
#include <string_view>

namespace lorvane::platform {

inline constexpr std::uint16_t kLangIdEnglishUs = 0x0409;

// The language ID of a locale name such as "zh_CN.UTF-8" or "zh_TW@euro"; 0x0409 for every locale
// that is not one of the Chinese ones.
std::uint16_t LangIdFromLocale(std::string_view locale);

std::uint16_t SystemDefaultLangId();

}  // namespace lorvane::platform
