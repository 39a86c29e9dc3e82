// The bench of fake chips.
#include "support/TestBench.h"

namespace lorvane::testing {

TestBench::TestBench() {
    view.SetSelectionChanged([this] { tree.OnTreeSelChanged(); });
}

std::vector<std::string> TestBench::AddDevice(const ChipProperty& chip, std::size_t portCount) {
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

}  // namespace lorvane::testing
