// The selection checks of the commands and their status-line messages.
#include "core/commands/SelectedChip.h"

#include <cstdint>

#include "core/form/StatusLine.h"
#include "core/text/Latin1.h"

namespace lorvane {

const ChipProperty* SelectedChip(FormControls& form, DeviceTreeModel& tree) {
    std::uint8_t index = 0;
    if (!tree.GetSelectedDevice(&index)) {
        ShowStatus(form, "%s", kInvalidSelectionMessage);
        return nullptr;
    }
    return &tree.Devices()[index].chip;
}

const ChipProperty* ConfigurableSelectedChip(FormControls& form, DeviceTreeModel& tree) {
    const ChipProperty* chip = SelectedChip(form, tree);
    if (chip != nullptr && chip->ConfigSupported() == 0) {
        ShowStatus(form, kChipNotConfigurableFormat, Latin1ToUtf8(chip->ChipName()).c_str());
        return nullptr;
    }
    return chip;
}

}  // namespace lorvane
