// SPDX-License-Identifier: Apache-2.0
// Selects a language for one scope and puts Chinese, the default, back.
#pragma once

#include "core/form/Messages.h"

namespace lorvane::testing {

class ScopedLanguage {
  public:
    explicit ScopedLanguage(Language language) { SelectLanguage(language); }
    ~ScopedLanguage() { SelectLanguage(Language::Chinese); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};

}  // namespace lorvane::testing
