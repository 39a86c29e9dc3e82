// SPDX-License-Identifier: Apache-2.0
// What the user may type or paste into an edit of the form: the characters the edit takes
// (U+0001..U+00FF, one Latin-1 byte each; hexadecimal or decimal digits for the number edits), and
// no more characters than the edit's limit. The form takes the validator
// off while the program sets a text, so such texts are never cut; an edit holding more than its
// limit still lets the user delete.
#pragma once

#include <QLineEdit>
#include <QValidator>
#include <cstddef>

#include "core/form/EditLimits.h"

namespace lorvane {

class EditValidator : public QValidator {
    Q_OBJECT

  public:
    EditValidator(QLineEdit& edit, const EditLimit& limit);

    State validate(QString& input, int& position) const override;

  private:
    qsizetype maxCharacters_;
    EditCharacters characters_;
    // The length of the edit's text before the change being validated: the edit already holds
    // the changed text while it asks, so the validator follows every change itself.
    qsizetype lengthBefore_;
};

}  // namespace lorvane
