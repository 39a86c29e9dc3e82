// SPDX-License-Identifier: Apache-2.0
// The field options of the write and generate-driver commands (--vid, --serial, --no-product, ...)
// as changes to the form, each made as a user makes it in the window: a text typed into an edit,
// a check box clicked, a combo item chosen. Texts must fit the edit's typing limit and consist of
// the characters the edits accept (U+0001..U+00FF); a text that does not is refused, never cut.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/form/ControlIds.h"
#include "core/form/FormControls.h"

namespace lorvane::cli {

struct FieldEdit {
    // The option that asked for the change, for messages.
    std::string option;
    ControlId control;
    // A Latin-1 text for an edit, a check state, or a combo box item index.
    std::variant<std::string, bool, int> value;
};

// Adds the edit that types `utf8Text` into `control`; false with `error` set when the text holds
// a character the edits do not accept or is longer than the edit's limit.
bool AddTextEdit(std::vector<FieldEdit>& edits, std::string_view option, ControlId control,
                 std::string_view utf8Text, std::string& error);

// Applies the edits in order. False with `error` set, before anything is changed, when one of
// them addresses a control that is disabled (the compact layout disables bcdDevice, the power
// mode, wake-up, the manufacturer string and flow control).
bool ApplyFieldEdits(FormControls& form, const std::vector<FieldEdit>& edits, std::string& error);

}  // namespace lorvane::cli
