// SPDX-License-Identifier: Apache-2.0
// The id-addressed controls of the main dialog as the commands see them: an edit's text, a check
// box's state, a control's enabled state, a combo box's selection, the panes and the status line.
// The Qt dialog implements it over its widgets; InMemoryForm implements it for tests and the CLI.
//
// Texts of the form's edits are Latin-1 byte strings (one byte, one character, one code unit); the
// status line, the panes and the labels hold UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "core/form/ControlIds.h"

namespace lorvane {

class FormControls {
  public:
    virtual ~FormControls() = default;

    virtual std::string Text(ControlId id) const = 0;
    // Sets the text as given: the typing limits of the edits do not cut texts the program puts in.
    virtual void SetText(ControlId id, std::string_view text) = 0;

    virtual bool Checked(ControlId id) const = 0;
    virtual void SetChecked(ControlId id, bool checked) = 0;

    virtual bool Enabled(ControlId id) const = 0;
    virtual void SetEnabled(ControlId id, bool enabled) = 0;

    virtual int ComboSelection(ControlId id) const = 0;
    virtual void SetComboSelection(ControlId id, int index) = 0;
};

}  // namespace lorvane
