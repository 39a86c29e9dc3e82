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

namespace {

void CopyBounded(std::string_view text, std::uint8_t* field, std::size_t fieldSize) {
    std::memcpy(field, text.data(), std::min(text.size(), fieldSize));
}

}  // namespace

std::optional<platform::BenchDevice> ChipBehindHandle(ZQPORT_HANDLE handle) {
    const std::optional<fs::path> portFile = FileBehindHandle(handle);
    if (!portFile)
        return std::nullopt;
    auto chip = platform::ReadBenchDevice(portFile->parent_path());
    if (!chip || chip->FindPort(portFile->filename().string()) == nullptr)
        return std::nullopt;
    return chip;
}

void FillChipProperty(const platform::BenchDevice& chip, std::uint8_t* area) {
    using Layout = ChipPropertyLayout;
    std::memset(area, 0, kChipPropertySize);
    area[Layout::kChipTypeOffset] = chip.chipType;
    CopyBounded(chip.chipName, area + Layout::kChipNameOffset, Layout::kChipNameSize);
    CopyBounded(chip.firmwareVersion, area + Layout::kFirmwareVersionOffset,
                Layout::kFirmwareVersionSize);
    for (std::size_t i = 0; i < 4; ++i) {
        area[Layout::kConfigSupportedOffset + i] =
            static_cast<std::uint8_t>(chip.configSupported >> (8 * i));
    }
}

bool ReadMemory(const platform::BenchDevice& chip, std::span<std::uint8_t> record) {
    const FileReadResult image =
        platform::RealFiles().ReadFile(chip.MemoryFile(), platform::bench::kBenchFileLimit);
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
