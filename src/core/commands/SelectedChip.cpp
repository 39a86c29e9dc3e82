// SPDX-License-Identifier: Apache-2.0
// The selection checks of the commands and their status-line messages.
#include "core/commands/SelectedChip.h"

#include <cstdint>

#include "core/text/Latin1.h"

namespace lorvane {

ChipCheck SelectedChip(FormControls& form, DeviceTreeModel& tree) {
    std::uint8_t index = 0;
    if (!tree.GetSelectedDevice(&index))
        return {nullptr, ShowOutcome(form, Outcome::InvalidSelection)};
    return {&tree.Devices()[index]};
}

ChipCheck ConfigurableSelectedChip(FormControls& form, DeviceTreeModel& tree) {
    const ChipCheck check = SelectedChip(form, tree);
    if (check.device == nullptr)
        return check;
    if (!check.device->identified) {
        // No port opened to identify the chip: that, not the chip, is what the user must know.
        return {nullptr, ShowOutcome(form, Outcome::PortOpenFailed,
                                     {UnopenedPortsText(*check.device, tree.Ports())})};
    }
    if (check.device->chip.ConfigSupported() == 0) {
        return {nullptr, ShowOutcome(form, Outcome::ChipNotConfigurable,
                                     {Latin1ToUtf8(check.device->chip.ChipName())})};
    }
    return check;
}

}  // namespace lorvane
