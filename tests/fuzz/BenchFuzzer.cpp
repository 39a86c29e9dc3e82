// SPDX-License-Identifier: Apache-2.0
// The bench's files on arbitrary bytes: a device description (device.ini) and a memory image
// (memory.bin) in a device folder, read as the bench and the simulated port library read them.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzInput.h"
#include "core/discovery/DeviceRecord.h"
#include "core/record/ChipProperty.h"
#include "core/record/ConfigRecord.h"
#include "platform/bench/BenchDevice.h"
#include "platform/bench/BenchLayout.h"
#include "support/TempFolder.h"
#include "zqport/SimulatedChip.h"

namespace {

using namespace lorvane;
namespace fs = std::filesystem;

// One device folder for the whole run, in a folder of this process's own, removed at the end.
const fs::path& DeviceFolder() {
    static const fs::path bench =
        fs::temp_directory_path() / ("lorvane-fuzz-bench-" + std::to_string(::getpid()));
    static const fs::path folder = [] {
        fs::create_directories(bench / "01-device");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(bench, ignored);
        });
        return bench / "01-device";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzInput input(data, size);
    const fs::path& folder = DeviceFolder();
    WriteBytes(folder / platform::bench::kDescriptionFile, input.Content());
    WriteBytes(folder / platform::bench::kMemoryFile, input.Text(1, std::string(120, '\0')));

    const std::optional<platform::BenchDevice> device = platform::ReadBenchDevice(folder);
    if (!device)
        return 0;
    fuzz::Require(device->ports.size() <= kPortsPerDevice);
    for (const platform::BenchPort& port : device->ports)
        fuzz::Require(platform::IsBenchEntryName(port.name));
    platform::DeviceInstanceId(*device);
    platform::DeviceInterfaceName(*device);
    for (std::size_t i = 0; i < device->ports.size(); ++i)
        platform::InterfaceInstanceId(*device, i);

    std::array<std::uint8_t, kChipPropertySize> area{};
    sim::FillChipProperty(*device, area.data());
    ConfigRecord full;
    sim::ReadMemory(*device, full.bytes);
    CompactConfigRecord compact;
    sim::ReadMemory(*device, compact.bytes);
    return 0;
}
