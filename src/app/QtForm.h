// SPDX-License-Identifier: Apache-2.0
// The form's controls as the commands address them, over the dialog's widgets: single-line edits
// hold Latin-1 texts, the panes, the status line and the labels UTF-8.
#pragma once

#include "app/DialogControls.h"
#include "core/form/FormControls.h"

namespace lorvane {

class QtForm : public FormControls {
  public:
    explicit QtForm(const DialogControls& controls);

    std::string Text(ControlId id) const override;
    void SetText(ControlId id, std::string_view text) override;
    bool Checked(ControlId id) const override;
    void SetChecked(ControlId id, bool checked) override;
    bool Enabled(ControlId id) const override;
    void SetEnabled(ControlId id, bool enabled) override;
    int ComboSelection(ControlId id) const override;
    void SetComboSelection(ControlId id, int index) override;

  private:
    const DialogControls& controls_;
};

}  // namespace lorvane
