// SPDX-License-Identifier: Apache-2.0
// Typing limits of the form's edits.
#include "app/EditValidator.h"

#include <algorithm>

namespace lorvane {

EditValidator::EditValidator(QLineEdit& edit, const EditLimit& limit)
    : QValidator(&edit),
      maxCharacters_(static_cast<qsizetype>(limit.maxCharacters)),
      characters_(limit.characters),
      lengthBefore_(edit.text().size()) {
    connect(&edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { lengthBefore_ = text.size(); });
}

QValidator::State EditValidator::validate(QString& input, int& position) const {
    const auto taken = [this](QChar character) {
        return EditTakes(characters_, character.unicode());
    };
    if (!std::all_of(input.cbegin(), input.cend(), taken))
        return Invalid;
    // A change that grows the text beyond the limit keeps only as much of the inserted characters
    // (which end at the cursor) as fits; a text already longer than the limit may only shrink.
    const qsizetype allowed = std::max(maxCharacters_, lengthBefore_);
    const qsizetype excess = input.size() - allowed;
    if (excess > 0) {
        const qsizetype removeFrom = std::max<qsizetype>(0, position - excess);
        input.remove(removeFrom, position - removeFrom);
        position = static_cast<int>(removeFrom);
        if (input.size() > allowed)
            return Invalid;
    }
    return Acceptable;
}

}  // namespace lorvane
