// SPDX-License-Identifier: Apache-2.0
// The questions of the commands (Install, Restore): a Yes/No message box with the exclamation
// icon; their messages (what Verify found) with the information icon.
#pragma once

#include "core/driver/DriverServices.h"

namespace lorvane::win32 {

class Win32QuestionAsker : public QuestionAsker {
  public:
    bool AskYesNo(std::string_view caption, std::string_view text) override;
    void Tell(std::string_view caption, std::string_view text) override;
};

}  // namespace lorvane::win32
