// What the user may type or paste into an edit of the form: characters U+0001..U+00FF only (one
// Latin-1 byte each), and no more characters than the edit's limit. Texts that the program sets
// with setText are not validated, so they are never cut; an edit holding more than its limit still
// lets the user delete.
#pragma once

#include <QLineEdit>
#include <QValidator>
#include <cstddef>

namespace lorvane {

class EditValidator : public QValidator {
    Q_OBJECT

  public:
    EditValidator(QLineEdit& edit, std::size_t maxCharacters);

    State validate(QString& input, int& position) const override;

  private:
    QLineEdit& edit_;
    qsizetype maxCharacters_;
};

}  // namespace lorvane
