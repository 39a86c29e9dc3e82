// SPDX-License-Identifier: Apache-2.0
// What the operator's result panel says: the station's state in large letters, and below it, for a
// failed unit, why in a technician's words, the serial it spoiled and what to do with the board.
// Every shell draws these texts (UTF-8, in the selected language) as they come.
#pragma once

#include <string>

#include "core/production/ProductionJob.h"

namespace lorvane {

enum class PanelState { Idle, Waiting, Programming, Pass, Fail };

struct ResultPanel {
    PanelState state = PanelState::Idle;
    // The large line: "PASS LN30000", "FAIL", "Waiting for a chip…".
    std::string headline;
    // The lines below it, LF apart; empty but for a FAIL.
    std::string detail;
};

ResultPanel IdlePanel();
ResultPanel WaitingPanel();
// The unit took its serial and its chip is being written.
ResultPanel ProgrammingPanel(const UnitRecord& unit);
// A logged unit: PASS with its serial, or FAIL with its reason, spoiled serial and next step.
ResultPanel UnitPanel(const UnitRecord& unit);

}  // namespace lorvane
