// SPDX-License-Identifier: Apache-2.0
// The template's simulated devices: one chip of each chip type that the configuration commands
// know, a chip without configuration support, and a dual-port chip reprogrammed to a customer's
// vendor ID that runs on the QX75SER service. Each memory image is its family's factory default
// with the chip's own USB identity (serial number, and for the customer chip its IDs and strings).
#include "platform/bench/template/BenchTemplate.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/family/ChipFamily.h"
#include "core/family/DefaultConfig.h"
#include "core/profile/ProfileFile.h"
#include "core/record/ConfigRecord.h"
#include "core/record/StringBlock.h"
#include "core/text/FormattedText.h"
#include "platform/RealFiles.h"
#include "platform/bench/BenchLayout.h"

namespace lorvane::platform {

namespace fs = std::filesystem;

namespace {

// Turns a constant table of devices into folders on disk, each with a description file, one empty
// file per port and, where the row names a default, a memory image. WriteBenchTemplate walks the
// rows in order and hands each to WriteDevice, which calls WriteMemory last. The one state the
// rows share is the running port number, so a row's place in the table decides its port names. A
// failed step ends the run with false, and folders already written stay.
struct TemplateDevice {
    std::string_view folder;
    std::uint16_t vendorId;
    std::uint16_t productId;
    std::string_view serial;
    std::string_view service;
    std::uint8_t chipType;
    std::string_view chipName;
    std::string_view firmwareVersion;
    std::uint32_t configSupported;
    std::string_view manufacturer;  // full layout only
    std::string_view product;       // also the stem of the ports' friendly names
    int portCount;
    // The factory default this chip's memory starts from (a family without defaults borrows one of
    // its layout); none: the chip has no configuration memory.
    std::optional<std::uint8_t> defaultsOf;
};

constexpr std::string_view kFactoryManufacturer = "ZOQDRV";

// The array size must equal the number of rows: a larger one compiles and adds blank rows, whose
// empty folder name joins to the target folder itself, which WriteDevice would then delete. Port
// numbers follow row order: 01 to 05 take ttyUSB0 to ttyUSB4, 06-qx62 takes 5 and 6, and the last
// row 22 and 23. A row inserted earlier shifts all those after it.
constexpr std::array<TemplateDevice, 11> kTemplateDevices{{
    {"01-qx71", 0x5E2B, 0x4C0D, "3B7A1022", "QX75SER", 0x10, "QX71", "1.6", 1, "", "USB Serial", 1,
     0x20},
    {"02-qx72", 0x5E2B, 0x4C0E, "4A6C2057", "QX72SER", 0x20, "QX72", "2.4", 1, "", "USB2.0 serial",
     1, 0x20},
    {"03-qx75", 0x5E2B, 0x6B22, "6F0E100317", "QX75SER", 0x33, "QX75/QX82", "3.3", 1,
     kFactoryManufacturer, "USB Single Serial", 1, 0x33},
    {"04-qx76", 0x5E2B, 0x6B27, "6F0E100422", "QX75SER", 0x40, "QX76", "4.0", 1,
     kFactoryManufacturer, "USB Single Serial", 1, 0x40},
    {"05-qx77", 0x5E2B, 0x6B23, "6C4E207185", "QX75SER", 0x50, "QX77", "5.1", 1,
     kFactoryManufacturer, "USB Single Serial", 1, 0x50},
    {"06-qx62", 0x5E2B, 0x6B26, "6C41300476", "QX75SER", 0x60, "QX62", "6.2", 1,
     kFactoryManufacturer, "USB Dual Serial", 2, 0x60},
    {"07-qx92", 0x5E2B, 0x6B21, "6D1F206593", "QX75SER", 0xA0, "QX92", "1.0", 1,
     kFactoryManufacturer, "USB Dual_Serial", 2, 0xA0},
    {"08-qx94", 0x5E2B, 0x6B24, "6D7B300128", "QX75SER", 0xD1, "QX94", "4.1", 1,
     kFactoryManufacturer, "USB Quad_Serial", 4, 0xD1},
    {"09-qx78", 0x5E2B, 0x6B29, "6C6B300231", "QXVBUS", kOctalChipType, "QX78", "3.0", 1,
     kFactoryManufacturer, "USB2.0 Oct Serial", 8, kOctalChipType},
    {"10-qx70", 0x5E2B, 0x6B10, "6A2C110054", "QX75SER", 0x30, "QX70", "1.2", 0, "", "USB Serial",
     1, std::nullopt},
    {"11-harbor-hi2", 0x3C1F, 0x0A05, "HI20240117", "QX75SER", 0x60, "QX62", "6.2", 1,
     "Harbor Instruments", "HI-2 Dual Serial", 2, 0x60},
}};

// `digits` is a minimum width filled with zeros, so 0x0A05 with 4 gives "0A05"; a longer value is
// not cut.
std::string Hex(unsigned value, int digits) {
    return FormattedText("%0*X", digits, value);
}

// Replaces the file's content; a size of 0 with a null pointer leaves an empty file, which is how
// port files are made.
bool WriteBytes(const fs::path& file, const std::uint8_t* bytes, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    // Flushing first brings a late write error into the result, since the destructor could not
    // report it. A failed open also ends here as false, as the stream keeps its error state.
    return static_cast<bool>(out.flush());
}

// The layout follows `defaultsOf`, not the device's own chip type: 01-qx71 is type 0x10 but is
// built from the defaults of 0x20.
bool WriteMemory(const TemplateDevice& device, std::uint8_t defaultsOf, const fs::path& file) {
    if (DefaultsAndFileLayout(defaultsOf) == ConfigLayout::Compact) {
        CompactConfigRecord record;
        if (!BuildDefaultConfig(defaultsOf, record))
            return false;
        // The identity goes in after the defaults are built, so that it replaces theirs.
        record.SetWord(ConfigField::VendorId, device.vendorId);
        record.SetWord(ConfigField::ProductId, device.productId);
        EncodeCompactSerial(record, device.serial);
        EncodeCompactProduct(record, device.product);
        return WriteBytes(file, record.data(), record.kSize);
    }
    ConfigRecord record;
    if (!BuildDefaultConfig(defaultsOf, record))
        return false;
    record.SetWord(ConfigField::VendorId, device.vendorId);
    record.SetWord(ConfigField::ProductId, device.productId);
    EncodeStringBlock(record.Field(ConfigField::Serial), device.serial);
    EncodeStringBlock(record.Field(ConfigField::Product), device.product);
    EncodeStringBlock(record.Field(ConfigField::Manufacturer), device.manufacturer);
    return WriteBytes(file, record.data(), record.kSize);
}

bool WriteDevice(const TemplateDevice& device, const fs::path& folder, int& nextPortNumber) {
    std::error_code error;
    fs::remove_all(folder, error);
    // True only when a folder was newly made, so an old folder that could not be removed fails
    // here, although the removal's own error is not looked at.
    if (!fs::create_directories(folder, error))
        return false;

    ProfileFile description(folder / bench::kDescriptionFile, RealFiles(), bench::kBenchFileLimit);
    // IDs and chip type are written as hex without a prefix, the configuration flag as decimal:
    // 03-qx75 gives 6B22, 33 and 1.
    const std::pair<std::string_view, std::string> values[] = {
        {bench::kVendorIdKey, Hex(device.vendorId, 4)},
        {bench::kProductIdKey, Hex(device.productId, 4)},
        {bench::kSerialKey, std::string(device.serial)},
        {bench::kServiceKey, std::string(device.service)},
        {bench::kChipTypeKey, Hex(device.chipType, 2)},
        {bench::kChipNameKey, std::string(device.chipName)},
        {bench::kFirmwareVersionKey, std::string(device.firmwareVersion)},
        {bench::kConfigSupportedKey, std::to_string(device.configSupported)},
        {bench::kReadFaultKey, std::string(bench::kOff)},
        {bench::kWriteFaultKey, std::string(bench::kOff)},
    };
    for (const auto& [key, value] : values) {
        if (!description.WriteString(bench::kDeviceSection, key, value))
            return false;
    }

    for (int port = 0; port < device.portCount; ++port) {
        // Sections count from 0 within each device, while port names count on across devices.
        const std::string section = std::string(bench::kPortSectionPrefix) + std::to_string(port);
        const std::string portName = "ttyUSB" + std::to_string(nextPortNumber++);
        const std::string friendlyName = std::string(device.product) + " (" + portName + ")";
        if (!description.WriteString(section, bench::kPortNameKey, portName) ||
            !description.WriteString(section, bench::kFriendlyNameKey, friendlyName) ||
            !WriteBytes(folder / portName, nullptr, 0))
            return false;
    }
    // Without defaults no memory file is written, and none can remain from an earlier run because
    // the folder was made anew.
    return !device.defaultsOf ||
           WriteMemory(device, *device.defaultsOf, folder / bench::kMemoryFile);
}

}  // namespace

bool WriteBenchTemplate(const fs::path& folder) {
    // Starting from 0 on each call keeps the port names the same from run to run.
    int nextPortNumber = 0;
    for (const TemplateDevice& device : kTemplateDevices) {
        if (!WriteDevice(device, folder / device.folder, nextPortNumber))
            return false;
    }
    return true;
}

}  // namespace lorvane::platform
