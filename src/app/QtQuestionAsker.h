// SPDX-License-Identifier: Apache-2.0
// The Yes/No question of the commands as a QMessageBox with the exclamation icon, and their
// messages with the information icon.
#pragma once

#include "core/driver/DriverServices.h"

namespace lorvane {

class QtQuestionAsker : public QuestionAsker {
  public:
    bool AskYesNo(std::string_view caption, std::string_view text) override;
    void Tell(std::string_view caption, std::string_view text) override;
};

}  // namespace lorvane
