// SPDX-License-Identifier: Apache-2.0
// The Install question of Generate driver: a Yes/No message box with the exclamation icon.
#pragma once

#include "core/driver/DriverServices.h"

namespace lorvane::win32 {

class Win32QuestionAsker : public QuestionAsker {
  public:
    bool AskYesNo(std::string_view caption, std::string_view text) override;
};

}  // namespace lorvane::win32
