// SPDX-License-Identifier: Apache-2.0
// The bench of fake chips.
#include "support/TestBench.h"

#include <algorithm>

#include "core/family/DefaultConfig.h"

namespace lorvane::testing {

TestBench::TestBench() {
    // The callback captures this, so it drives the tree of this very bench object.
    view.SetSelectionChanged([this] { tree.OnTreeSelChanged(); });
}

std::vector<std::string> TestBench::AddDevice(const ChipProperty& chip, std::size_t portCount) {
    // The parent takes its number before its ports: on a new bench with two ports, parent 100,
    // then ports 101 and 102.
    const DevNode parent = nextNode_++;
    std::vector<std::string> portNames;
    for (std::size_t i = 0; i < portCount; ++i) {
        const std::string portName = "ttyUSB" + std::to_string(nextPort_++);
        candidates.candidates.push_back(
            MakerUsbPort(nextNode_++, parent, static_cast<int>(i), portName));
        portNames.push_back(portName);
    }
    library.AddChip(portNames, chip);
    return portNames;
}

namespace {

template <typename Record>
void FillWithDefaults(std::uint8_t chipType, std::vector<std::uint8_t>& memory) {
    Record record;
    // When no defaults are built, the memory keeps the zeros AddChip gave it.
    if (BuildDefaultConfig(chipType, record))
        std::copy(record.bytes.begin(), record.bytes.end(), memory.begin());
}

}  // namespace

FakeChip& TestBench::AddDefaultChip(const ChipProperty& chip, std::size_t portCount) {
    // Needs a portCount of at least 1, since front() on an empty list is undefined.
    FakeChip& fake = *library.ChipOf(AddDevice(chip, portCount).front());
    // The memory's size, already set for the chip, picks the record layout, so the copy fits.
    if (fake.memory.size() == kCompactRecordSize)
        FillWithDefaults<CompactConfigRecord>(chip.ChipType(), fake.memory);
    else
        FillWithDefaults<ConfigRecord>(chip.ChipType(), fake.memory);
    return fake;
}

}  // namespace lorvane::testing
