// SPDX-License-Identifier: Apache-2.0
// Between a configuration record and the form: ShowConfigRecord fills the fields and the hex dump
// pane; CollectConfigRecord builds a record from the form, refusing empty required fields.
#pragma once

#include <span>
#include <string>

#include "core/form/FormControls.h"
#include "core/record/ConfigRecord.h"

namespace lorvane {

// The dump pane's text: lines "OO:   XX XX ... " of 16 bytes, CR LF between lines, none after the
// last.
std::string HexDumpText(std::span<const std::uint8_t> bytes);

// Whether only the full layout fills the control: showing a compact record disables it.
bool IsFullLayoutOnly(ControlId control);

void ShowConfigRecord(FormControls& form, const ConfigRecord& record);
void ShowConfigRecord(FormControls& form, const CompactConfigRecord& record);

enum class CollectResult {
    Collected,
    // A required field is empty; "VID不能为空", ... is on the status line.
    EmptyField,
    // The power field's milliamperes are outside 0 to MaxPowerMilliamps of the layout; the status
    // line names the field.
    PowerOutOfRange,
};

// On a failure the record holds what was stored before the failed check.
CollectResult CollectConfigRecord(FormControls& form, ConfigRecord& record);
CollectResult CollectConfigRecord(FormControls& form, CompactConfigRecord& record);

}  // namespace lorvane
