// SPDX-License-Identifier: Apache-2.0
// Field options to form changes.
#include "cli/FieldEdits.h"

#include "core/form/EditLimits.h"
#include "core/form/Messages.h"
#include "core/text/Latin1.h"

namespace lorvane::cli {

// The text is converted to Latin-1 before the other checks, so they work on the characters the
// edit will hold: "é" is two bytes in UTF-8 but counts as one toward the limit. The edit is added
// after the last check, so a refused text leaves `edits` as it was.
bool AddTextEdit(std::vector<FieldEdit>& edits, std::string_view option, ControlId control,
                 std::string_view utf8Text, std::string& error) {
    const std::optional<std::string> latin1 = Utf8ToLatin1(utf8Text);
    if (!latin1) {
        error = MessageText(MessageId::CliOnlyLatin1, {option});
        return false;
    }
    const EditCharacters characters = EditCharactersOf(control);
    for (const char c : *latin1) {
        // Without the cast, a character above 0x7F would be negative wherever char is signed.
        if (EditTakes(characters, static_cast<unsigned char>(c)))
            continue;
        error =
            MessageText(characters == EditCharacters::HexDigits ? MessageId::CliOnlyHexDigits
                                                                : MessageId::CliOnlyDecimalDigits,
                        {option, utf8Text});
        return false;
    }
    const std::optional<std::size_t> limit = EditLimitOf(control);
    // A text of exactly the limit passes; a control without a limit takes any length.
    if (limit && latin1->size() > *limit) {
        error =
            MessageText(MessageId::CliTooManyCharacters,
                        {option, std::to_string(*limit), utf8Text, std::to_string(latin1->size())});
        return false;
    }
    edits.push_back(FieldEdit{std::string(option), control, *latin1});
    return true;
}

namespace {

// Visitor for FieldEdit::value: the type held in the variant picks the form call. bool and int
// match exactly, so a check state is not taken for an item index.
struct EditApplier {
    FormControls& form;
    ControlId control;
    void operator()(const std::string& text) const { form.SetText(control, text); }
    void operator()(bool checked) const { form.SetChecked(control, checked); }
    void operator()(int index) const { form.SetComboSelection(control, index); }
};

}  // namespace

bool ApplyFieldEdits(FormControls& form, const std::vector<FieldEdit>& edits, std::string& error) {
    // A separate pass over all edits first: were the test made while applying, a disabled control
    // late in the list would leave the earlier edits in the form.
    for (const FieldEdit& edit : edits) {
        if (!form.Enabled(edit.control)) {
            error = MessageText(MessageId::CliFieldDisabled, {edit.option});
            return false;
        }
    }
    // With two edits of one control, the later one is applied last.
    for (const FieldEdit& edit : edits)
        std::visit(EditApplier{form, edit.control}, edit.value);
    return true;
}

}  // namespace lorvane::cli
