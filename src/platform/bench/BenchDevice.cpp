// SPDX-License-Identifier: Apache-2.0
// Reading a bench device's description (one read, through the profile engine's text rules) and
// forming its system names.
#include "platform/bench/BenchDevice.h"

#include <algorithm>
#include <system_error>

#include "core/discovery/DeviceRecord.h"
#include "core/form/Messages.h"
#include "core/profile/ProfileText.h"
#include "core/text/TextNumbers.h"
#include "platform/RealFiles.h"
#include "platform/UsbIdentity.h"
#include "platform/bench/BenchLayout.h"

namespace lorvane::platform {

namespace {

// Longer than any value a description holds; the profile engine cuts nothing shorter.
constexpr std::size_t kValueLimit = 1024;

// The value of `key` among a section's keys, cut to kValueLimit; empty when the key is missing.
std::string ValueOf(const std::vector<ProfileKeyValue>& keys, std::string_view key) {
    const std::optional<std::string_view> value = FindKeyValue(keys, key);
    return value ? std::string(value->substr(0, kValueLimit)) : std::string();
}

UsbIds IdsOf(const BenchDevice& device) {
    return UsbIds{device.vendorId, device.productId};
}

}  // namespace

std::filesystem::path BenchDevice::MemoryFile() const {
    return folder / bench::kMemoryFile;
}

const BenchPort* BenchDevice::FindPort(std::string_view portName) const {
    for (const BenchPort& port : ports) {
        if (port.name == portName)
            return &port;
    }
    return nullptr;
}

bool IsBenchEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.front() != bench::kHiddenPrefix &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
           name != bench::kDriverFolder;
}

namespace {

// The description as read, invalid ones included (with their reason).
std::optional<BenchDevice> ReadDescription(const std::filesystem::path& folder) {
    // Read once: every value of one use of the description comes from the same bytes. A missing
    // or unreadable description reads as empty, so it names no device.
    FileReadResult content =
        RealFiles().ReadFile(folder / bench::kDescriptionFile, bench::kBenchFileLimit);
    const ProfileText description(content.Read() ? std::move(content.bytes) : std::string());
    // Each section's keys are read in one walk; a value is then looked up among them.
    const std::vector<ProfileKeyValue> keys = description.SectionKeys(bench::kDeviceSection);
    auto value = [&](std::string_view key) { return ValueOf(keys, key); };
    const auto vendorId = ParseUsbIdText(value(bench::kVendorIdKey));
    const auto productId = ParseUsbIdText(value(bench::kProductIdKey));
    if (!vendorId || !productId)
        return std::nullopt;

    BenchDevice device;
    device.folder = folder;
    device.vendorId = *vendorId;
    device.productId = *productId;
    device.serial = value(bench::kSerialKey);
    device.service = value(bench::kServiceKey);
    device.chipType = static_cast<std::uint8_t>(ParseHexText(value(bench::kChipTypeKey)));
    device.chipName = value(bench::kChipNameKey);
    device.firmwareVersion = value(bench::kFirmwareVersionKey);
    device.configSupported =
        static_cast<std::uint32_t>(LeadingDecimal(value(bench::kConfigSupportedKey)));
    device.readFault = value(bench::kReadFaultKey) == bench::kOn;
    device.writeFault = value(bench::kWriteFaultKey) == bench::kOn;
    device.corruptFault = value(bench::kCorruptFaultKey) == bench::kOn;
    const long writeDelay = std::max(0L, LeadingDecimal(value(bench::kWriteDelayKey)));
    if (writeDelay > bench::kWriteDelayLimit) {
        device.invalidReason = MessageText(MessageId::BenchWriteDelayTooLong,
                                           {std::to_string(bench::kWriteDelayLimit)});
    } else {
        device.writeDelayMilliseconds = static_cast<std::uint32_t>(writeDelay);
    }

    // Port0, Port1, ... up to the first section without a name; a chip has at most 16 ports.
    for (std::size_t index = 0; index < kPortsPerDevice; ++index) {
        const std::vector<ProfileKeyValue> portKeys =
            description.SectionKeys(std::string(bench::kPortSectionPrefix) + std::to_string(index));
        BenchPort port{ValueOf(portKeys, bench::kPortNameKey),
                       ValueOf(portKeys, bench::kFriendlyNameKey)};
        if (port.name.empty())
            break;
        if (IsBenchEntryName(port.name))
            device.ports.push_back(std::move(port));
    }
    return device;
}

// The devices of the bench's folders, valid or invalid as asked, ordered by folder name.
std::vector<BenchDevice> ListDevices(const std::filesystem::path& bench, bool valid) {
    std::vector<BenchDevice> devices;
    for (const std::filesystem::path& folder : BenchDeviceFolders(bench)) {
        if (auto device = ReadDescription(folder); device && device->invalidReason.empty() == valid)
            devices.push_back(std::move(*device));
    }
    // The folders share the bench as their parent, so their whole names sort as their own names.
    std::sort(devices.begin(), devices.end(), [](const BenchDevice& a, const BenchDevice& b) {
        return a.folder.native() < b.folder.native();
    });
    return devices;
}

}  // namespace

std::optional<BenchDevice> ReadBenchDevice(const std::filesystem::path& folder) {
    std::optional<BenchDevice> device = ReadDescription(folder);
    if (device && !device->invalidReason.empty())
        return std::nullopt;
    return device;
}

std::vector<std::filesystem::path> BenchDeviceFolders(const std::filesystem::path& bench) {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(bench, error)) {
        if (IsBenchEntryName(entry.path().filename().string()) && entry.is_directory(error))
            folders.push_back(entry.path());
    }
    return folders;
}

std::vector<BenchDevice> ListBenchDevices(const std::filesystem::path& bench) {
    return ListDevices(bench, true);
}

std::vector<BenchDevice> ListInvalidBenchDevices(const std::filesystem::path& bench) {
    return ListDevices(bench, false);
}

std::string DeviceInstanceId(const BenchDevice& device) {
    return DeviceInstanceId(IdsOf(device), device.serial);
}

std::string InterfaceInstanceId(const BenchDevice& device, std::size_t portIndex) {
    return InterfaceInstanceId(IdsOf(device), static_cast<std::uint8_t>(portIndex), device.serial);
}

std::string DeviceInterfaceName(const BenchDevice& device) {
    return UsbDeviceInterfaceName(IdsOf(device), device.serial);
}

}  // namespace lorvane::platform
