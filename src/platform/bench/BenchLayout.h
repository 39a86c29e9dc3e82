// SPDX-License-Identifier: Apache-2.0
// The names that make up a bench on disk: the fixed file and folder names, the description's
// sections and keys, and the words of its values. Everything that reads or writes a bench uses
// these, so a name is spelt in one place only.
#pragma once

#include <cstddef>
#include <string_view>

namespace lorvane::platform::bench {

// One folder per simulated USB device; these names inside a device folder.
inline constexpr std::string_view kDescriptionFile = "device.ini";
inline constexpr std::string_view kMemoryFile = "memory.bin";
// A description is a few hundred bytes and a memory image 120 or 64; anything larger than this is
// no bench file.
inline constexpr std::size_t kBenchFileLimit = 64 * 1024;
// The maker's stand-in driver packages, beside the device folders.
inline constexpr std::string_view kDriverFolder = "ZOQDRV";
// Names starting with this character are work folders (a plug or unplug in progress) and never
// devices.
inline constexpr char kHiddenPrefix = '.';

// The description's device section.
inline constexpr std::string_view kDeviceSection = "Device";
inline constexpr std::string_view kVendorIdKey = "VendorId";    // 4 hex digits
inline constexpr std::string_view kProductIdKey = "ProductId";  // 4 hex digits
inline constexpr std::string_view kSerialKey = "Serial";        // USB serial number
inline constexpr std::string_view kServiceKey = "Service";      // driver service name
inline constexpr std::string_view kChipTypeKey = "ChipType";    // hex chip type code
inline constexpr std::string_view kChipNameKey = "ChipName";
inline constexpr std::string_view kFirmwareVersionKey = "FirmwareVersion";
inline constexpr std::string_view kConfigSupportedKey = "ConfigSupported";  // decimal, 0 = no
inline constexpr std::string_view kReadFaultKey = "ReadFault";              // on | off
inline constexpr std::string_view kWriteFaultKey = "WriteFault";            // on | off
inline constexpr std::string_view kCorruptFaultKey = "CorruptFault";        // on | off
inline constexpr std::string_view kWriteDelayKey = "WriteDelay";  // decimal milliseconds, 0 = none
// The longest write delay a description may ask for: a write holds the chip's lock for its whole
// delay, so a larger one would keep every other program's command from the chip for that long.
inline constexpr long kWriteDelayLimit = 60000;

// One section per port, Port0, Port1, ... in the order the system lists them.
inline constexpr std::string_view kPortSectionPrefix = "Port";
inline constexpr std::string_view kPortNameKey = "Name";
inline constexpr std::string_view kFriendlyNameKey = "FriendlyName";

inline constexpr std::string_view kOn = "on";
inline constexpr std::string_view kOff = "off";

}  // namespace lorvane::platform::bench
