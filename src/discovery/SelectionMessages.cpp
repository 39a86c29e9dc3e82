// The selected-device messages on the status line.
#include "discovery/SelectionMessages.h"

#include "dialog/Latin1.h"
#include "dialog/StatusLine.h"

namespace lorvane {

void ReportInvalidSelection(FormControls& form) {
    ShowStatus(form, "%s", kInvalidSelectionMessage);
}

void ReportChipNotConfigurable(FormControls& form, const ChipProperty& chip) {
    ShowStatus(form, kChipNotConfigurableFormat, Latin1ToUtf8(chip.ChipName()).c_str());
}

}  // namespace lorvane
