// The selection checks of the commands and their status-line messages.
#include "core/commands/SelectedChip.h"

#include <cstdint>

#include "core/text/Latin1.h"

namespace lorvane {

ChipCheck SelectedChip(FormControls& form, DeviceTreeModel& tree) {
    std::uint8_t index = 0;
    if (!tree.GetSelectedDevice(&index))
        return {nullptr, ShowOutcome(form, Outcome::InvalidSelection)};
    return {&tree.Devices()[index].chip};
}

ChipCheck ConfigurableSelectedChip(FormControls& form, DeviceTreeModel& tree) {
    const ChipCheck check = SelectedChip(form, tree);
    std::uint8_t index = 0;
    if (check.chip != nullptr && tree.GetSelectedDevice(&index) &&
        !tree.Devices()[index].identified) {
        // No port opened to identify the chip: that, not the chip, is what the user must know.
        return {nullptr, ShowOutcome(form, Outcome::PortOpenFailed,
                                     {UnopenedPortsText(tree.Devices()[index], tree.Ports())})};
    }
    if (check.chip != nullptr && check.chip->ConfigSupported() == 0) {
        return {nullptr, ShowOutcome(form, Outcome::ChipNotConfigurable,
                                     {Latin1ToUtf8(check.chip->ChipName())})};
    }
    return check;
}

}  // namespace lorvane
