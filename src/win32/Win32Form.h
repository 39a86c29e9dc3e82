// SPDX-License-Identifier: Apache-2.0
// The form over the main dialog's Win32 controls, addressed by their ids: texts through
// GetDlgItemTextW/SetDlgItemTextW, check boxes through IsDlgButtonChecked/CheckDlgButton, the
// enabled state through EnableWindow, combo boxes through CB_GETCURSEL/CB_SETCURSEL.
#pragma once

#include <windows.h>

#include "core/form/FormControls.h"

namespace lorvane::win32 {

class Win32Form : public FormControls {
  public:
    explicit Win32Form(HWND dialog) : dialog_(dialog) {}

    std::string Text(ControlId id) const override;
    void SetText(ControlId id, std::string_view text) override;
    bool Checked(ControlId id) const override;
    void SetChecked(ControlId id, bool checked) override;
    bool Enabled(ControlId id) const override;
    void SetEnabled(ControlId id, bool enabled) override;
    int ComboSelection(ControlId id) const override;
    void SetComboSelection(ControlId id, int index) override;

  private:
    HWND dialog_;
};

}  // namespace lorvane::win32
