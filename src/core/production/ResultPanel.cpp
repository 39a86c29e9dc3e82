// SPDX-License-Identifier: Apache-2.0
// The result panel's texts from the message table.
#include "core/production/ResultPanel.h"

#include "core/form/Messages.h"
#include "core/production/UnitReasons.h"
#include "core/text/Latin1.h"

namespace lorvane {

ResultPanel IdlePanel() {
    return ResultPanel{PanelState::Idle, MessageText(MessageId::ProductionIdle), {}};
}

ResultPanel WaitingPanel() {
    return ResultPanel{PanelState::Waiting, MessageText(MessageId::ProductionWaiting), {}};
}

ResultPanel ProgrammingPanel(const UnitRecord& unit) {
    return ResultPanel{
        PanelState::Programming,
        MessageText(MessageId::ProductionProgramming, {Latin1ToUtf8(unit.serial), unit.port}),
        {}};
}

ResultPanel UnitPanel(const UnitRecord& unit) {
    if (unit.outcome == UnitOutcome::Pass)
        return ResultPanel{PanelState::Pass, "PASS " + Latin1ToUtf8(unit.serial), {}};
    std::string detail = UnitReasonText(unit.reason);
    // A serial taken for the board is spent whatever the board holds now.
    if (unit.serialNumber) {
        detail += '\n';
        detail += MessageText(MessageId::ProductionSpoiledSerial, {Latin1ToUtf8(unit.serial)});
    }
    detail += '\n';
    detail += MessageText(MessageId::ProductionSetBoardAside);
    return ResultPanel{PanelState::Fail, "FAIL", detail};
}

}  // namespace lorvane
