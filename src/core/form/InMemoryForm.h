// SPDX-License-Identifier: Apache-2.0
// The form held in memory: the tests' form and the command-line tool's. It starts as the dialog
// does: empty texts, unchecked boxes, every control enabled, both combos on item 0, the status line
// "操作状态:就绪".
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/form/FormControls.h"

namespace lorvane {

class InMemoryForm : public FormControls {
  public:
    InMemoryForm();

    std::string Text(ControlId id) const override;
    void SetText(ControlId id, std::string_view text) override;
    bool Checked(ControlId id) const override;
    void SetChecked(ControlId id, bool checked) override;
    bool Enabled(ControlId id) const override;
    void SetEnabled(ControlId id, bool enabled) override;
    int ComboSelection(ControlId id) const override;
    void SetComboSelection(ControlId id, int index) override;

    // Replaces the edit's text as typing would: characters the edit refuses and characters beyond
    // its limit are not taken.
    void TypeText(ControlId id, std::string_view text);

  private:
    std::map<ControlId, std::string> texts_;
    std::map<ControlId, bool> checked_;
    std::map<ControlId, bool> disabled_;
    std::map<ControlId, int> comboSelections_;
};

}  // namespace lorvane
