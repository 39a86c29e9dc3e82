// SPDX-License-Identifier: Apache-2.0
// Reporting an outcome on the status line.
#include "core/form/CommandOutcome.h"

#include "core/form/StatusLine.h"

namespace lorvane {

Outcome ShowOutcome(FormControls& form, Outcome outcome,
                    std::initializer_list<std::string_view> arguments) {
    if (const std::optional<MessageId> message = RowOf(outcome).message)
        ShowStatus(form, *message, arguments);
    return outcome;
}

}  // namespace lorvane
