// SPDX-License-Identifier: Apache-2.0
// A bench of fake chips with the discovery wired over it: candidates, ports, port library, the
// in-memory tree and the tree model. Tests add devices, rebuild the tree and select items; every
// selection change runs the read command the test sets (none by default).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/discovery/DeviceDiscovery.h"
#include "core/discovery/DeviceTree.h"
#include "core/discovery/InMemoryTreeView.h"
#include "support/FakeCandidateSource.h"
#include "support/FakePorts.h"
#include "support/FakeServices.h"

namespace lorvane::testing {

class TestBench {
  public:
    TestBench();

    // A device of the maker with `portCount` ports under one USB parent and a chip behind them;
    // its ports are named ttyUSB<n>, numbered across the bench. Returns the port names.
    std::vector<std::string> AddDevice(const ChipProperty& chip, std::size_t portCount = 1);
    // The same, the chip's memory holding its family's factory defaults in the chip's layout (left
    // zero for a family without defaults in it); returns the chip.
    FakeChip& AddDefaultChip(const ChipProperty& chip, std::size_t portCount = 1);

    FakeCandidateSource candidates;
    FakePortOpener ports;
    FakePortLibrary library{ports};
    RecordingDebugLog log;
    RecordingSleeper sleeper;
    DeviceDiscovery discovery{candidates, ports, library, log};
    InMemoryTreeView view;
    DeviceTreeModel tree{view, discovery, sleeper};

  private:
    DevNode nextNode_ = 100;
    int nextPort_ = 0;
};

}  // namespace lorvane::testing
