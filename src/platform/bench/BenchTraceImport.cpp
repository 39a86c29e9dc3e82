// SPDX-License-Identifier: Apache-2.0
// Making a bench device from a trace (see BenchTraceImport.h).
#include "platform/bench/BenchTraceImport.h"

#include <fstream>
#include <system_error>

#include "core/family/ChipFamily.h"
#include "core/form/Messages.h"
#include "core/profile/ProfileFile.h"
#include "core/record/ChipProperty.h"
#include "core/record/ConfigRecord.h"
#include "core/text/TextNumbers.h"
#include "platform/RealFiles.h"
#include "platform/bench/BenchDevice.h"
#include "platform/bench/BenchFolder.h"
#include "platform/bench/BenchLayout.h"

namespace lorvane::platform {

namespace fs = std::filesystem;

namespace {

// Builds a bench device out of a recorded trace of calls. It first picks the one port the trace is
// about, then replays that port's calls to find the chip's last known property block and
// configuration record. From these it writes a description, a memory image and an empty port file
// into a work folder, which is renamed into the bench only when every file was written. Each step
// returns empty or false on failure, and the import turns that into a message for the user.
constexpr std::string_view kImportedSerial = "TRACE";
constexpr std::string_view kImportedService = "QXVBUS";
// Vendor ID of a device whose trace holds no record.
constexpr std::uint16_t kMakerVendorId = 0x5E2B;

bool IsTransfer(TracedFunction function) {
    return function == TracedFunction::ReadDevConfig ||
           function == TracedFunction::WriteDevConfig ||
           function == TracedFunction::Qx78ReadDevConfig ||
           function == TracedFunction::Qx78WriteDevConfig;
}

// What the trace tells of the chip on one port.
struct TracedChip {
    std::string port;
    // Empty when no call on the port carried one; the import then refuses the trace, whereas a
    // missing record is replaced by zeros.
    std::optional<TracedBytes> property;
    std::optional<TracedBytes> record;
};

// Later calls overwrite earlier ones, so the last successful call decides, and a configuration
// transfer outranks an identification wherever it stands. With a successful transfer on ttyUSB0
// followed by a successful GetChipProperty on ttyUSB1, the result is ttyUSB0. Failed calls and
// calls without a port do not count.
std::optional<std::string> SubjectPort(const PortTrace& trace) {
    std::optional<std::string> identified;
    std::optional<std::string> configured;
    for (const TracedCall& call : trace.calls) {
        if (call.result == 0 || call.port.empty())
            continue;
        if (IsTransfer(call.function))
            configured = call.port;
        else if (call.function == TracedFunction::GetChipProperty)
            identified = call.port;
    }
    return configured ? configured : identified;
}

TracedChip ChipOn(const PortTrace& trace, const std::string& port) {
    TracedChip chip{port, std::nullopt, std::nullopt};
    for (const TracedCall& call : trace.calls) {
        if (call.port != port)
            continue;
        if (call.function == TracedFunction::GetChipProperty && call.result != 0)
            chip.property = call.chipOut;
        // A property block passed in by the caller only fills a gap, whatever the call's result; a
        // later successful GetChipProperty still replaces it.
        if (call.chipIn && !chip.property)
            chip.property = call.chipIn;
        if (call.result != 0 && call.recordOut)
            chip.record = call.recordOut;
        // Checked after the output record, so a call that carries both leaves the one it was
        // given. Over the whole trace the last successful call wins, which makes a record written
        // after a read the final content.
        if (call.result != 0 && call.recordIn)
            chip.record = call.recordIn;
    }
    return chip;
}

// Reads a two-byte field stored low byte first: 0x2B followed by 0x5E gives 0x5E2B. The layout is
// judged by the record's size alone, and a record that fits neither layout gives `otherwise`
// before any byte is read.
std::uint16_t RecordWord(const TracedBytes& record, ConfigField field, std::uint16_t otherwise) {
    const ConfigLayout layout =
        record.size() == kCompactRecordSize ? ConfigLayout::Compact : ConfigLayout::Full;
    const std::size_t at = PlaceOf(layout, field).offset;
    if (record.size() != RecordSize(layout))
        return otherwise;
    return static_cast<std::uint16_t>(record[at] | (record[at + 1] << 8));
}

std::string HexWord(std::uint16_t value) {
    // High byte first, the reverse of the record's order, so that 0x5E2B is written with 5E in
    // front.
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(value >> 8),
                                  static_cast<std::uint8_t>(value & 0xFF)};
    return HexText(bytes, 2);
}

bool WriteDescription(const fs::path& folder, const TracedChip& chip, const ChipProperty& property,
                      const TracedBytes& record) {
    ProfileFile description(folder / bench::kDescriptionFile, RealFiles(), bench::kBenchFileLimit);
    const std::uint8_t chipType = property.ChipType();
    // The values are owned strings because several are temporaries that must outlive this
    // statement for the loop below.
    const std::pair<std::string_view, std::string> keys[] = {
        {bench::kVendorIdKey, HexWord(RecordWord(record, ConfigField::VendorId, kMakerVendorId))},
        {bench::kProductIdKey, HexWord(RecordWord(record, ConfigField::ProductId, 0))},
        {bench::kSerialKey, std::string(kImportedSerial)},
        {bench::kServiceKey, std::string(kImportedService)},
        {bench::kChipTypeKey, HexText(&chipType, 1)},
        {bench::kChipNameKey, property.ChipName()},
        {bench::kFirmwareVersionKey, property.FirmwareVersion()},
        {bench::kConfigSupportedKey, std::to_string(property.ConfigSupported())},
        {bench::kReadFaultKey, std::string(bench::kOff)},
        {bench::kWriteFaultKey, std::string(bench::kOff)},
    };
    for (const auto& [key, value] : keys) {
        if (!description.WriteString(bench::kDeviceSection, key, value))
            return false;
    }
    const std::string portSection = std::string(bench::kPortSectionPrefix) + "0";
    return description.WriteString(portSection, bench::kPortNameKey, chip.port) &&
           description.WriteString(portSection, bench::kFriendlyNameKey,
                                   "Traced Serial (" + chip.port + ")");
}

bool WriteBytes(const fs::path& file, const TracedBytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushed here so that a write error still buffered shows in the result; a file that did not
    // open gives false too. Empty `bytes` leave an empty file, which is how the port file is made.
    return static_cast<bool>(out.flush());
}

}  // namespace

// Empty means success; otherwise the text says why no device was made.
std::optional<std::string> ImportTraceDevice(const fs::path& bench, const PortTrace& trace,
                                             std::string_view deviceName) {
    if (!IsBenchEntryName(deviceName)) {
        return MessageText(MessageId::TraceBadDeviceName, {deviceName});
    }
    const fs::path target = bench / deviceName;
    std::error_code error;
    if (fs::exists(target, error))
        return MessageText(MessageId::BenchHasDevice, {deviceName});
    const std::optional<std::string> port = SubjectPort(trace);
    // The port's name also becomes a file name in the device folder, so it must pass the same
    // check as the device's name.
    if (!port || !IsBenchEntryName(*port))
        return MessageText(MessageId::TraceNoChip);
    const TracedChip chip = ChipOn(trace, *port);
    // The size must match exactly before the bytes are copied into the fixed-size property below.
    if (!chip.property || chip.property->size() != kChipPropertySize)
        return MessageText(MessageId::TraceNoChipProperty, {*port});
    ChipProperty property;
    std::copy(chip.property->begin(), chip.property->end(), property.bytes.begin());
    const std::optional<ConfigLayout> layout = FamilyOf(property.ChipType()).readWriteLayout;
    // Without a traced record the image is zeros, sized for the chip family's layout, or for the
    // full layout when the family names none.
    const TracedBytes record =
        chip.record.value_or(TracedBytes(RecordSize(layout.value_or(ConfigLayout::Full)), 0));

    // Made beside the bench's devices under a work name, then renamed into place whole.
    const fs::path work = WorkPathBeside(target);
    fs::remove_all(work, error);
    // The order matters: the folder must exist before the files, and the first failure skips the
    // rest.
    const bool made =
        fs::create_directory(work, error) && WriteDescription(work, chip, property, record) &&
        WriteBytes(work / bench::kMemoryFile, record) && WriteBytes(work / *port, TracedBytes());
    if (made)
        fs::rename(work, target, error);
    // After a successful build `error` holds the outcome of the rename alone, since creating the
    // folder cleared it. Either failure removes the work folder, so no partial device stays
    // behind.
    if (!made || error) {
        fs::remove_all(work, error);
        return MessageText(MessageId::TraceDeviceNotWritten);
    }
    return std::nullopt;
}

}  // namespace lorvane::platform
