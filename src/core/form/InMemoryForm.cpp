// SPDX-License-Identifier: Apache-2.0
// The in-memory form.
#include "core/form/InMemoryForm.h"

#include "core/form/EditLimits.h"
#include "core/form/StatusLine.h"

namespace lorvane {

// Seeds only the status line, because the getters below answer for an id without an entry with the
// dialog's other starting values.
InMemoryForm::InMemoryForm() {
    texts_[ControlIds::kStatusLine] = StatusLineText(StatusReadyMessage());
}

// Looks up with find, since operator[] would insert an entry and cannot be called on a const map.
std::string InMemoryForm::Text(ControlId id) const {
    const auto found = texts_.find(id);
    return found == texts_.end() ? std::string() : found->second;
}

void InMemoryForm::SetText(ControlId id, std::string_view text) {
    texts_[id] = std::string(text);
}

bool InMemoryForm::Checked(ControlId id) const {
    const auto found = checked_.find(id);
    return found != checked_.end() && found->second;
}

void InMemoryForm::SetChecked(ControlId id, bool checked) {
    checked_[id] = checked;
}

bool InMemoryForm::Enabled(ControlId id) const {
    const auto found = disabled_.find(id);
    return found == disabled_.end() || !found->second;
}

void InMemoryForm::SetEnabled(ControlId id, bool enabled) {
    // Stored inverted, so that a control without an entry reads as enabled.
    disabled_[id] = !enabled;
}

int InMemoryForm::ComboSelection(ControlId id) const {
    const auto found = comboSelections_.find(id);
    return found == comboSelections_.end() ? 0 : found->second;
}

void InMemoryForm::SetComboSelection(ControlId id, int index) {
    comboSelections_[id] = index;
}

void InMemoryForm::TypeText(ControlId id, std::string_view text) {
    // Each byte is one Latin-1 character; the edit refuses the characters it does not take.
    const EditCharacters characters = EditCharactersOf(id);
    // Refused characters are dropped before the limit is applied, so they use up none of it: with
    // a limit of 4, five bytes of which one is refused leave the other four.
    std::string typed;
    for (const char c : text) {
        if (EditTakes(characters, static_cast<unsigned char>(c)))
            typed += c;
    }
    // An edit without a limit keeps its whole filtered text.
    const auto limit = EditLimitOf(id);
    if (limit && typed.size() > *limit)
        typed.resize(*limit);
    SetText(id, typed);
}

}  // namespace lorvane
