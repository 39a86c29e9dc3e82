// SPDX-License-Identifier: Apache-2.0
// Printing the form.
#include "cli/FormReport.h"

#include <array>
#include <string>
#include <string_view>

#include "cli/FieldWords.h"
#include "cli/TerminalText.h"
#include "core/form/FormLabels.h"
#include "core/form/FormMapping.h"
#include "core/form/Messages.h"
#include "core/text/Latin1.h"

namespace lorvane::cli {

namespace {

// The text a control shows: an edit's Latin-1 text in UTF-8, a combo box's selected item.
std::string ShownText(const FormControls& form, const LabelledControl& entry) {
    // The sign is tested before the cast, and an index outside the item list gives an empty text
    // instead of a read past the items.
    if (entry.kind == ControlKind::ComboBox) {
        const int index = form.ComboSelection(entry.control);
        const bool known = index >= 0 && static_cast<std::size_t>(index) < entry.comboItems.size();
        return known ? std::string(entry.comboItems[static_cast<std::size_t>(index)]) : "";
    }
    return Latin1ToUtf8(form.Text(entry.control));
}

// The box that belongs to an entry: the control itself when it is a check box, else the box paired
// with it, or none. The reports take "checked" from this box, so an entry without one shows no
// check state.
std::optional<ControlId> CheckBoxOf(const LabelledControl& entry) {
    if (entry.kind == ControlKind::CheckBox)
        return entry.control;
    return entry.checkBox;
}

// Other kinds get no "text" key in the JSON and no ": " part in the text output.
bool HasText(const LabelledControl& entry) {
    return entry.kind == ControlKind::Edit || entry.kind == ControlKind::ComboBox;
}

// An entry with an edit and its check box is enabled when both are.
bool EntryEnabled(const FormControls& form, const LabelledControl& entry) {
    const std::optional<ControlId> checkBox = CheckBoxOf(entry);
    return form.Enabled(entry.control) && (!checkBox || form.Enabled(*checkBox));
}

// The dump pane's lines without their CR LF.
std::vector<std::string_view> DumpLines(std::string_view dump) {
    // The views point into the caller's text, which must outlive them. "a\r\n\r\nb" gives "a", ""
    // and "b"; a CR LF at the very end adds no empty line.
    std::vector<std::string_view> lines;
    while (!dump.empty()) {
        const std::size_t end = dump.find("\r\n");
        lines.push_back(dump.substr(0, end));
        // The last line has no CR LF, so the rest is emptied explicitly to end the loop: npos + 2
        // would wrap round to 1 and read the line again from its second character.
        dump = end == std::string_view::npos ? std::string_view() : dump.substr(end + 2);
    }
    return lines;
}

// How ScriptFieldValue turns a control into a JSON value. String differs from Text only in
// FieldsJson, which adds the "present" key.
enum class ScriptValue {
    Text,       // the edit's text
    Milliamps,  // the edit's decimal number; null when it is empty or holds other characters
    Choice,     // the word of the combo item or check state
    String,     // the edit's text, and "present": whether its box is checked
};

// One row of "fields". `words` is read for Choice alone, indexed by item or check state, and stays
// empty for the other kinds.
struct ScriptField {
    const char* key;
    ControlId control;
    ScriptValue value;
    std::array<std::string_view, 2> words{};
};

// The rows' order is the order of the keys in the JSON. A Choice control must be found by
// FindLabelledControl, and a String control must also have a paired check box, because both
// results are dereferenced without a test.
constexpr ScriptField kScriptFields[] = {
    {"vid", ControlIds::kVidEdit, ScriptValue::Text},
    {"pid", ControlIds::kPidEdit, ScriptValue::Text},
    {"bcd", ControlIds::kBcdDeviceEdit, ScriptValue::Text},
    {"powerMa", ControlIds::kMaxPowerEdit, ScriptValue::Milliamps},
    {"powerMode", ControlIds::kPowerModeCombo, ScriptValue::Choice, kPowerModeWords},
    {"wakeup", ControlIds::kWakeupCombo, ScriptValue::Choice, kOffOnWords},
    {"flowControl", ControlIds::kFlowControlCheck, ScriptValue::Choice, kOffOnWords},
    {"manufacturer", ControlIds::kManufacturerEdit, ScriptValue::String},
    {"product", ControlIds::kProductEdit, ScriptValue::String},
    {"serial", ControlIds::kSerialEdit, ScriptValue::String},
};

nlohmann::ordered_json ScriptFieldValue(const FormControls& form, const ScriptField& field) {
    const std::string text = Latin1ToUtf8(form.Text(field.control));
    switch (field.value) {
        case ScriptValue::Milliamps: {
            // Tested before the conversion because std::stoi throws on an empty text and reads
            // "12a" as 12; here both give null.
            const bool digits =
                !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            return digits ? nlohmann::ordered_json(std::stoi(text)) : nlohmann::ordered_json();
        }
        case ScriptValue::Choice: {
            // A check box is the control itself; a combo box tells its item.
            const int index = FindLabelledControl(field.control)->kind == ControlKind::CheckBox
                                  ? (form.Checked(field.control) ? 1 : 0)
                                  : form.ComboSelection(field.control);
            // Guards the two-word array: an index other than 0 or 1, such as that of a combo box
            // without a selection, gives null. A checked flow control box is index 1 and reports
            // "on".
            const bool known = index == 0 || index == 1;
            return known ? nlohmann::ordered_json(std::string(field.words[index]))
                         : nlohmann::ordered_json();
        }
        // Both report the edit's text as it stands, even when it is empty.
        case ScriptValue::Text:
        case ScriptValue::String:
            break;
    }
    return text;
}

// Every labelled control under a stable ASCII key, the same in every language, beside the label
// keys of "form" (some labels are Chinese in every language).
struct ControlKey {
    ControlId control;
    const char* key;
};

// Adding a labelled control means adding its key here too, or the static_assert below stops the
// build.
constexpr ControlKey kControlKeys[] = {
    {ControlIds::kVidEdit, "vid"},
    {ControlIds::kPidEdit, "pid"},
    {ControlIds::kBcdDeviceEdit, "bcd"},
    {ControlIds::kMaxPowerEdit, "powerMa"},
    {ControlIds::kPowerModeCombo, "powerMode"},
    {ControlIds::kWakeupCombo, "wakeup"},
    {ControlIds::kFlowControlCheck, "flowControl"},
    {ControlIds::kManufacturerEdit, "manufacturer"},
    {ControlIds::kProductEdit, "product"},
    {ControlIds::kSerialEdit, "serial"},
    {ControlIds::kAutoIncrementCheck, "autoSerial"},
    {ControlIds::kReadButton, "readButton"},
    {ControlIds::kWriteButton, "writeButton"},
    {ControlIds::kRestoreButton, "restoreButton"},
    {ControlIds::kGenerateDriverButton, "generateDriverButton"},
};

// Run by the compiler over both tables: it looks for a key for every labelled control, then
// compares the table sizes.
consteval bool EveryLabelledControlHasAKey() {
    for (const LabelledControl& entry : kLabelledControls) {
        bool found = false;
        for (const ControlKey& key : kControlKeys)
            found = found || key.control == entry.control;
        if (!found)
            return false;
    }
    // Equal sizes rule out a leftover row or a second key for one control, which the search above
    // would not notice.
    return std::size(kControlKeys) == std::size(kLabelledControls);
}
static_assert(EveryLabelledControlHasAKey(), "one ASCII key for each labelled control");

// The empty string is reached only for a control that is not labelled, since the static_assert
// guarantees a row for the others.
const char* KeyOf(ControlId control) {
    for (const ControlKey& key : kControlKeys) {
        if (key.control == control)
            return key.key;
    }
    return "";
}

// Builds "fields" from kScriptFields. It needs a known layout, since the layout decides which rows
// appear at all.
nlohmann::ordered_json FieldsJson(const FormControls& form, ConfigLayout layout) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const ScriptField& field : kScriptFields) {
        // Left out rather than reported as disabled, so a script can tell a field the record does
        // not have from one that is switched off.
        if (layout == ConfigLayout::Compact && IsFullLayoutOnly(field.control))
            continue;
        nlohmann::ordered_json entry{{"value", ScriptFieldValue(form, field)}};
        if (field.value == ScriptValue::String)
            entry["present"] = form.Checked(*FindLabelledControl(field.control)->checkBox);
        entry["enabled"] = form.Enabled(field.control);
        fields[field.key] = entry;
    }
    return fields;
}

}  // namespace

std::string FieldKey(ControlId control) {
    return KeyOf(control);
}

// Each control's object is built once and stored twice: under its label in "form" and under its
// ASCII key in "controls", so the two cannot disagree.
nlohmann::ordered_json FormReportJson(const FormControls& form,
                                      std::optional<ConfigLayout> layout) {
    nlohmann::ordered_json controls = nlohmann::ordered_json::object();
    nlohmann::ordered_json keyed = nlohmann::ordered_json::object();
    for (const LabelledControl& entry : kLabelledControls) {
        nlohmann::ordered_json control = nlohmann::ordered_json::object();
        if (HasText(entry))
            control["text"] = ShownText(form, entry);
        // The key is absent, not false, for an entry without a check box.
        if (const std::optional<ControlId> checkBox = CheckBoxOf(entry))
            control["checked"] = form.Checked(*checkBox);
        control["enabled"] = EntryEnabled(form, entry);
        // Assigning through the label replaces an earlier entry of the same label, so labels must
        // differ for every control to appear in "form".
        controls[std::string(entry.label)] = control;
        keyed[KeyOf(entry.control)] = control;
    }
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    // The layout is tested here and again below, not once, because ordered_json keeps insertion
    // order: "layout" comes first and "fields" last.
    if (layout)
        report["layout"] = LayoutName(*layout);
    report["form"] = controls;
    report["controls"] = keyed;
    report["dump"] = form.Text(ControlIds::kDumpPane);
    if (layout)
        report["fields"] = FieldsJson(form, *layout);
    return report;
}

std::string ShownLayoutName(ConfigLayout layout) {
    return MessageText(layout == ConfigLayout::Full ? MessageId::CliFullLayout
                                                    : MessageId::CliCompactLayout);
}

// Goes through the same entries with the same helpers as FormReportJson, so text and JSON agree on
// what is checked, shown and disabled.
void PrintFormText(const FormControls& form, std::optional<ConfigLayout> layout,
                   std::ostream& out) {
    for (const LabelledControl& entry : kLabelledControls) {
        if (const std::optional<ControlId> checkBox = CheckBoxOf(entry))
            out << (form.Checked(*checkBox) ? "[x] " : "[ ] ");
        out << ShownLabel(entry);
        if (HasText(entry))
            out << ": " << TerminalSafe(ShownText(form, entry));
        if (!EntryEnabled(form, entry))
            out << MessageTemplate(MessageId::CliDisabled);
        out << '\n';
    }
    if (layout)
        out << MessageText(MessageId::CliLayoutLine, {ShownLayoutName(*layout)}) << '\n';
    // Kept in a variable because DumpLines returns views into it, which the loop below still
    // reads.
    const std::string dump = form.Text(ControlIds::kDumpPane);
    for (const std::string_view line : DumpLines(dump))
        out << TerminalSafe(line) << '\n';
}

}  // namespace lorvane::cli
