// SPDX-License-Identifier: Apache-2.0
// Windows-form USB instance IDs and interface names (see UsbIdentity.h).
#include "platform/UsbIdentity.h"

#include "core/discovery/DeviceChange.h"
#include "core/discovery/UsbInstanceId.h"
#include "core/text/FormattedText.h"
#include "core/text/TextNumbers.h"

namespace lorvane::platform {

namespace {

// The hot-plug event's interface name, uppercase hex as Windows writes it.
constexpr const char* kInterfaceNameFormat = "\\\\?\\USB#VID_%04X&PID_%04X#";

constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";

}  // namespace

// The checks come before the conversion: four hex digits reach at most FFFF, so the cast to 16
// bits loses nothing, and a sign, blank or "0x" prefix is refused.
std::optional<std::uint16_t> ParseUsbIdText(std::string_view text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of(kHexDigits) != text.npos) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(ParseHexText(text));
}

std::optional<UsbIds> ParseProductProperty(std::string_view product) {
    const std::size_t firstSlash = product.find('/');
    if (firstSlash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t secondSlash = product.find('/', firstSlash + 1);
    const auto vendor = ParseUsbIdText(product.substr(0, firstSlash));
    // For "5e2b/7562/100" the slashes are at 4 and 9, so this takes 4 characters from 5, "7562".
    // Without a second slash the length is huge and substr stops at the end, so "5e2b/7562" parses
    // too. The third field is not checked.
    const auto model = ParseUsbIdText(product.substr(firstSlash + 1, secondSlash - firstSlash - 1));
    if (!vendor || !model) {
        return std::nullopt;
    }
    return UsbIds{*vendor, *model};
}

std::string DeviceInstanceId(UsbIds ids, std::string_view tail) {
    return UsbDeviceInstanceId(ids.vendorId, ids.productId, tail);
}

std::string InterfaceInstanceId(UsbIds ids, std::uint8_t interfaceNumber, std::string_view tail) {
    return UsbInterfaceInstanceId(ids.vendorId, ids.productId, interfaceNumber, tail);
}

std::string UsbDeviceInterfaceName(UsbIds ids, std::string_view serial) {
    // Each ID is padded to four digits, 0x12 giving "0012". The serial is appended afterwards
    // rather than formatted, so a percent sign in it stays plain text.
    std::string name = FormattedText(kInterfaceNameFormat, static_cast<unsigned>(ids.vendorId),
                                     static_cast<unsigned>(ids.productId));
    name += serial;
    name += '#';
    name += kUsbDeviceInterfaceClass;
    return name;
}

}  // namespace lorvane::platform
