// The form as lorvane-cli prints it: every labelled control with its text, check state and enabled
// state, the layout of the record it shows, the dump pane and the status line, as text for a
// terminal or as a JSON object.
#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/form/FormControls.h"

namespace lorvane::cli {

// "full" or "compact": the layout of the record the form shows. Showing a compact record is what
// disables the bcdDevice edit, and showing a full record enables it again.
std::string FormLayoutName(const FormControls& form);

// {"ok", "status", "layout", "form": {label: {"text", "checked", "enabled"}}, "dump"}; texts in
// UTF-8, the dump pane as it stands (CR LF between its lines).
nlohmann::ordered_json FormReportJson(const FormControls& form, bool ok);

// One line per control ("Vendor ID 0x: 5E2B", "[x] Serial String: 6C41300468", "(disabled)"
// behind a disabled one), then the layout and the dump pane's lines.
void PrintFormText(const FormControls& form, std::ostream& out);

}  // namespace lorvane::cli
