// SPDX-License-Identifier: Apache-2.0
// The form as lorvane-cli prints it: every labelled control with its text, check state and enabled
// state, the layout of the record it shows, the dump pane and the status line, as text for a
// terminal or as a JSON object.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/form/FormControls.h"
#include "core/record/ConfigRecord.h"

namespace lorvane::cli {

// {"layout", "form": {label: {"text", "checked", "enabled"}}, "dump", "fields"}; texts in UTF-8,
// the dump pane as it stands (CR LF between its lines). `layout`: the one the command's result
// names; without one there is no "layout" and no "fields" key.
// "controls" holds the same controls as "form" under stable ASCII keys, the same in every
// language: vid, pid, bcd, powerMa, powerMode, wakeup, flowControl, manufacturer, product, serial,
// autoSerial, readButton, writeButton, restoreButton, generateDriverButton.
// "fields" holds the form's fields under stable ASCII keys for scripts: vid, pid, bcd, powerMa,
// powerMode, wakeup, flowControl, manufacturer, product, serial, each {"value", "enabled"} and,
// for the three strings, "present". Fields the layout does not have (bcd, powerMode, wakeup,
// flowControl, manufacturer in the compact layout) are absent.
nlohmann::ordered_json FormReportJson(const FormControls& form, std::optional<ConfigLayout> layout);

// The layout's name in the selected language, as the text output shows it (JSON keeps
// LayoutName's).
std::string ShownLayoutName(ConfigLayout layout);
// The stable ASCII key of a labelled control ("vid", "serial", ...), as "controls" and "fields"
// name it.
std::string FieldKey(ControlId control);

// One line per control ("Vendor ID 0x: 5E2B", "[x] Serial String: 6C41300468", "(disabled)"
// behind a disabled one), then the layout (when the result names one) and the dump pane's lines.
void PrintFormText(const FormControls& form, std::optional<ConfigLayout> layout, std::ostream& out);

}  // namespace lorvane::cli
