// SPDX-License-Identifier: Apache-2.0
// Reading a bench device's description (one read, through the profile engine's text rules) and
// forming its system names.
#include "platform/bench/BenchDevice.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

#include "core/discovery/DeviceRecord.h"
#include "core/form/Messages.h"
#include "core/profile/ProfileText.h"
#include "core/text/AsciiCase.h"
#include "core/text/TextNumbers.h"
#include "platform/RealFiles.h"
#include "platform/UsbIdentity.h"
#include "platform/bench/BenchLayout.h"

namespace lorvane::platform {

namespace {

// Longer than any value a description holds; the profile engine cuts nothing shorter.
constexpr std::size_t kValueLimit = 1024;

// The device section's keys: DeviceKey numbers kDeviceKeys.
enum DeviceKey : std::size_t {
    kVendorId,
    kProductId,
    kSerial,
    kService,
    kChipType,
    kChipName,
    kFirmwareVersion,
    kConfigSupported,
    kReadFault,
    kWriteFault,
    kCorruptFault,
    kWriteDelay,
    kDeviceKeyCount,
};
constexpr std::array<std::string_view, kDeviceKeyCount> kDeviceKeys{
    bench::kVendorIdKey,        bench::kProductIdKey,       bench::kSerialKey,
    bench::kServiceKey,         bench::kChipTypeKey,        bench::kChipNameKey,
    bench::kFirmwareVersionKey, bench::kConfigSupportedKey, bench::kReadFaultKey,
    bench::kWriteFaultKey,      bench::kCorruptFaultKey,    bench::kWriteDelayKey,
};

// The values a description's text holds, as the profile engine's Value reads each of them: the
// first section of each name, the first key of each name in it.
struct DescriptionValues {
    struct Port {
        std::optional<std::string_view> name;
        std::optional<std::string_view> friendlyName;
    };
    std::array<std::optional<std::string_view>, kDeviceKeyCount> device;
    std::array<Port, kPortsPerDevice> ports;
};

// Where a section's keys go: the device section, port section N (named "Port" and N as decimal
// digits without a leading zero), or nowhere.
constexpr std::size_t kDeviceSlot = kPortsPerDevice;
constexpr std::size_t kNoSlot = kPortsPerDevice + 1;

std::size_t SlotOf(std::string_view sectionName) {
    if (EqualIgnoringAsciiCase(sectionName, bench::kDeviceSection))
        return kDeviceSlot;
    const std::string_view prefix = bench::kPortSectionPrefix;
    if (sectionName.size() <= prefix.size() ||
        !EqualIgnoringAsciiCase(sectionName.substr(0, prefix.size()), prefix))
        return kNoSlot;
    const std::string_view digits = sectionName.substr(prefix.size());
    if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0'))
        return kNoSlot;
    std::size_t number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return kNoSlot;
        number = number * 10 + static_cast<std::size_t>(digit - '0');
    }
    return number < kPortsPerDevice ? number : kNoSlot;
}

// Keeps the first value of a key.
void Keep(std::optional<std::string_view>& slot, std::string_view value) {
    if (!slot)
        slot = value;
}

// The description's values in one walk over its text.
DescriptionValues ValuesOf(const ProfileText& description) {
    DescriptionValues values;
    std::array<bool, kDeviceSlot + 1> seen{};
    std::size_t slot = kNoSlot;
    description.ForEachHeaderAndKey([&](const ProfileSectionLine& line) {
        if (line.kind == LineKind::Header) {
            // A section's keys count at the first section of its name only.
            slot = SlotOf(line.sectionName);
            if (slot != kNoSlot && std::exchange(seen[slot], true))
                slot = kNoSlot;
        } else if (slot == kDeviceSlot) {
            for (std::size_t key = 0; key < kDeviceKeys.size(); ++key) {
                if (EqualIgnoringAsciiCase(line.key, kDeviceKeys[key])) {
                    Keep(values.device[key], line.value);
                    break;
                }
            }
        } else if (slot != kNoSlot) {
            DescriptionValues::Port& port = values.ports[slot];
            if (EqualIgnoringAsciiCase(line.key, bench::kPortNameKey))
                Keep(port.name, line.value);
            else if (EqualIgnoringAsciiCase(line.key, bench::kFriendlyNameKey))
                Keep(port.friendlyName, line.value);
        }
    });
    return values;
}

// A value cut to kValueLimit; empty when the key is missing.
std::string_view ValueText(const std::optional<std::string_view>& value) {
    return value ? value->substr(0, kValueLimit) : std::string_view();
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

// The description in the folder, read once: every value of one use of the description comes from
// the same bytes.
FileReadResult DescriptionOf(const std::filesystem::path& folder) {
    return RealFiles().ReadFile(folder / bench::kDescriptionFile, bench::kBenchFileLimit);
}

// The device the description's content (as read) tells, invalid ones included (with their reason).
std::optional<BenchDevice> DeviceOf(const std::filesystem::path& folder, FileReadResult content) {
    // A missing or unreadable description reads as empty, so it names no device.
    const ProfileText description(content.Read() ? std::move(content.bytes) : std::string());
    const DescriptionValues values = ValuesOf(description);
    auto value = [&](DeviceKey key) { return ValueText(values.device[key]); };
    const auto vendorId = ParseUsbIdText(value(kVendorId));
    const auto productId = ParseUsbIdText(value(kProductId));
    if (!vendorId || !productId)
        return std::nullopt;

    BenchDevice device;
    device.folder = folder;
    device.vendorId = *vendorId;
    device.productId = *productId;
    device.serial = value(kSerial);
    device.service = value(kService);
    device.chipType = static_cast<std::uint8_t>(ParseHexText(value(kChipType)));
    device.chipName = value(kChipName);
    device.firmwareVersion = value(kFirmwareVersion);
    device.configSupported = static_cast<std::uint32_t>(LeadingDecimal(value(kConfigSupported)));
    device.readFault = value(kReadFault) == bench::kOn;
    device.writeFault = value(kWriteFault) == bench::kOn;
    device.corruptFault = value(kCorruptFault) == bench::kOn;
    const long writeDelay = std::max(0L, LeadingDecimal(value(kWriteDelay)));
    if (writeDelay > bench::kWriteDelayLimit) {
        device.invalidReason = MessageText(MessageId::BenchWriteDelayTooLong,
                                           {std::to_string(bench::kWriteDelayLimit)});
    } else {
        device.writeDelayMilliseconds = static_cast<std::uint32_t>(writeDelay);
    }

    // Port0, Port1, ... up to the first section without a name; a chip has at most 16 ports.
    for (const DescriptionValues::Port& read : values.ports) {
        BenchPort port{std::string(ValueText(read.name)),
                       std::string(ValueText(read.friendlyName))};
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
        if (auto device = DeviceOf(folder, DescriptionOf(folder));
            device && device->invalidReason.empty() == valid)
            devices.push_back(std::move(*device));
    }
    // The folders share the bench as their parent, so their whole names sort as their own names.
    std::sort(devices.begin(), devices.end(), [](const BenchDevice& a, const BenchDevice& b) {
        return a.folder.native() < b.folder.native();
    });
    return devices;
}

}  // namespace

namespace {

std::optional<BenchDevice> ValidOnly(std::optional<BenchDevice> device) {
    if (device && !device->invalidReason.empty())
        return std::nullopt;
    return device;
}

}  // namespace

std::optional<BenchDevice> ReadBenchDevice(const std::filesystem::path& folder) {
    return ValidOnly(DeviceOf(folder, DescriptionOf(folder)));
}

std::optional<BenchDevice> ReadBenchDevice(const std::filesystem::path& folder,
                                           const std::filesystem::path& descriptionFile,
                                           std::optional<FileStamp>& stamp) {
    StampedRead read = ReadFileWithStamp(descriptionFile, bench::kBenchFileLimit);
    stamp = read.stamp;
    return ValidOnly(DeviceOf(folder, std::move(read.read)));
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
