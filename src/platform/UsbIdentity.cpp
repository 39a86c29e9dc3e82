// Windows-form USB instance IDs and interface names (see UsbIdentity.h).
#include "platform/UsbIdentity.h"

#include <cstdio>

#include "discovery/DeviceChange.h"

namespace lorvane::platform {

namespace {

// The identity prefixes, uppercase hex as Windows writes them.
constexpr const char* kDevicePrefixFormat = "USB\\VID_%04X&PID_%04X";
constexpr const char* kInterfaceSuffixFormat = "&MI_%02X";
constexpr const char* kInterfaceNameFormat = "\\\\?\\USB#VID_%04X&PID_%04X#";

// Longest prefix: "\\?\USB#VID_xxxx&PID_xxxx#" plus its terminating zero.
constexpr std::size_t kPrefixBufferSize = 32;

std::string FormatIds(const char* format, UsbIds ids) {
    char buffer[kPrefixBufferSize];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(ids.vendorId),
                  static_cast<unsigned>(ids.productId));
    return buffer;
}

int HexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<std::uint16_t> ParseUsbIdText(std::string_view text) {
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char digit : text) {
        const int digitValue = HexDigitValue(digit);
        if (digitValue < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(digitValue);
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<UsbIds> ParseProductProperty(std::string_view product) {
    const std::size_t firstSlash = product.find('/');
    if (firstSlash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t secondSlash = product.find('/', firstSlash + 1);
    const auto vendor = ParseUsbIdText(product.substr(0, firstSlash));
    const auto model = ParseUsbIdText(product.substr(firstSlash + 1, secondSlash - firstSlash - 1));
    if (!vendor || !model) {
        return std::nullopt;
    }
    return UsbIds{*vendor, *model};
}

std::string DeviceInstanceId(UsbIds ids, std::string_view tail) {
    std::string id = FormatIds(kDevicePrefixFormat, ids);
    id += '\\';
    id += tail;
    return id;
}

std::string InterfaceInstanceId(UsbIds ids, std::uint8_t interfaceNumber, std::string_view tail) {
    char suffix[kPrefixBufferSize];
    std::snprintf(suffix, sizeof suffix, kInterfaceSuffixFormat,
                  static_cast<unsigned>(interfaceNumber));
    std::string id = FormatIds(kDevicePrefixFormat, ids);
    id += suffix;
    id += '\\';
    id += tail;
    return id;
}

std::string UsbDeviceInterfaceName(UsbIds ids, std::string_view serial) {
    std::string name = FormatIds(kInterfaceNameFormat, ids);
    name += serial;
    name += '#';
    name += kUsbDeviceInterfaceClass;
    return name;
}

}  // namespace lorvane::platform
