// SPDX-License-Identifier: Apache-2.0
// Finding the chip from the open file behind a handle (HandleFile.h) and its memory file.
#include "zqport/SimulatedChip.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "core/record/ChipProperty.h"
#include "platform/RealFiles.h"
#include "platform/bench/BenchLayout.h"
#include "zqport/HandleFile.h"

namespace lorvane::sim {

namespace fs = std::filesystem;

// Resolves a handle to a bench device through the path of its open file, then fills the property
// area from that device or moves its whole memory image between file and buffer. Failures come
// back as an empty optional or false.
std::optional<platform::BenchDevice> ChipBehindHandle(ZQPORT_HANDLE handle) {
    const std::optional<fs::path> portFile = FileBehindHandle(handle);
    if (!portFile)
        return std::nullopt;
    // The port file's directory stands for the device, but the file's own name must also be one of
    // its ports, so another file opened in that directory finds no chip.
    auto chip = platform::ReadBenchDevice(portFile->parent_path());
    if (!chip || chip->FindPort(portFile->filename().string()) == nullptr)
        return std::nullopt;
    return chip;
}

void FillChipProperty(const platform::BenchDevice& chip, std::uint8_t* area) {
    const ChipProperty property =
        ChipProperty::Of(chip.chipType, chip.chipName, chip.firmwareVersion, chip.configSupported);
    std::memcpy(area, property.bytes.data(), kChipPropertySize);
}

bool ReadMemory(const platform::BenchDevice& chip, std::span<std::uint8_t> record) {
    const FileReadResult image =
        platform::RealFiles().ReadFile(chip.MemoryFile(), platform::bench::kBenchFileLimit);
    // The size is compared before the copy: a 64-byte image asked for as 120 bytes fails and
    // leaves the record untouched.
    if (!image.Read() || image.bytes.size() != record.size())
        return false;
    std::memcpy(record.data(), image.bytes.data(), record.size());
    return true;
}

bool WriteMemory(const platform::BenchDevice& chip, std::span<const std::uint8_t> record) {
    const std::string_view image(reinterpret_cast<const char*>(record.data()), record.size());
    return platform::RealFiles().ReplaceFile(chip.MemoryFile(), image);
}

}  // namespace lorvane::sim
