// SPDX-License-Identifier: Apache-2.0
// Writing and reading USB instance IDs (see UsbInstanceId.h).
#include "core/discovery/UsbInstanceId.h"

#include "core/text/TextNumbers.h"

namespace lorvane {

namespace {

// Writes and takes apart USB instance IDs by the fixed lengths of their parts. Both writers start
// from DevicePrefix and differ only in the interface part before the tail. The readers compare the
// fixed parts and copy the ID digits as they stand, without checking that they are hexadecimal or
// uppercase.
constexpr std::string_view kUsbIdStart = "USB\\VID_";
constexpr std::string_view kProductIdPart = "&PID_";
// USB\VID_xxxx&PID_xxxx\ before the tail.
constexpr std::size_t kUsbIdHeadLength = kUsbIdStart.size() + 4 + kProductIdPart.size() + 4 + 1;
constexpr std::string_view kInterfacePart = "&MI_";
// &MI_xx
constexpr std::size_t kInterfacePartLength = kInterfacePart.size() + 2;
constexpr std::string_view kInterfaceNameStart = "\\\\?\\USB#";

// USB\VID_xxxx&PID_xxxx in uppercase hexadecimal, with room for `more` characters after it.
std::string DevicePrefix(std::uint16_t vendorId, std::uint16_t productId, std::size_t more) {
    std::string id;
    // Exactly the length of an interface's ID: 22 for the head with its backslash, 6 for the
    // interface part, and the tail. A device's ID leaves the 6 unused.
    id.reserve(kUsbIdHeadLength + kInterfacePartLength + more);
    id += kUsbIdStart;
    AppendHexDigits(id, vendorId, 4);
    id += kProductIdPart;
    AppendHexDigits(id, productId, 4);
    return id;
}

}  // namespace

std::string UsbDeviceInstanceId(std::uint16_t vendorId, std::uint16_t productId,
                                std::string_view tail) {
    std::string id = DevicePrefix(vendorId, productId, tail.size());
    id += '\\';
    id += tail;
    return id;
}

std::string UsbInterfaceInstanceId(std::uint16_t vendorId, std::uint16_t productId,
                                   std::uint8_t interfaceNumber, std::string_view tail) {
    std::string id = DevicePrefix(vendorId, productId, tail.size());
    id += kInterfacePart;
    AppendHexDigits(id, interfaceNumber, 2);
    id += '\\';
    id += tail;
    return id;
}

std::optional<std::string_view> UsbDeviceIdTail(std::string_view id) {
    // The length test comes first because substr throws when its start lies past the end; it also
    // refuses an empty tail. An interface's ID fails the last test, having '&' at index 21 where a
    // device's has the backslash.
    if (id.size() <= kUsbIdHeadLength || !id.starts_with(kUsbIdStart) ||
        id.substr(kUsbIdStart.size() + 4, kProductIdPart.size()) != kProductIdPart ||
        id[kUsbIdHeadLength - 1] != '\\')
        return std::nullopt;
    // The result points into the caller's text and is good only as long as that text lives.
    return id.substr(kUsbIdHeadLength);
}

std::optional<std::string> UsbVidPidText(std::string_view id) {
    constexpr std::size_t kDigits = 4;
    const std::size_t productAt = kUsbIdStart.size() + kDigits;
    // 21 characters are enough, and what follows them is not looked at, so IDs with and without an
    // interface part both pass.
    if (id.size() < productAt + kProductIdPart.size() + kDigits || !id.starts_with(kUsbIdStart) ||
        id.substr(productAt, kProductIdPart.size()) != kProductIdPart)
        return std::nullopt;
    return std::string(id.substr(kUsbIdStart.size(), kDigits)) + ":" +
           std::string(id.substr(productAt + kProductIdPart.size(), kDigits));
}

std::string WithoutInterfaceNumber(std::string_view id) {
    std::string result(id);
    const std::size_t at = result.find(kInterfacePart);
    // In USB\VID_5E2B&PID_7562&MI_02\<tail> the part starts at 21 and the backslash is at 27, so
    // 21 to 26 are erased. Only the first "&MI_" in the text is considered.
    if (at != std::string::npos && at + kInterfacePartLength < result.size() &&
        result[at + kInterfacePartLength] == '\\')
        result.erase(at, kInterfacePartLength);
    return result;
}

std::string UsbDeviceIdOfInterfaceName(std::string_view name) {
    if (!name.starts_with(kInterfaceNameStart))
        return {};
    name.remove_prefix(kInterfaceNameStart.size());
    const std::size_t ids = name.find('#');
    // A missing first '#' is carried on as npos, so the test below covers both separators. In
    // VID_5E2B&PID_7562#0001#{class} they are at 17 and 22, which leaves the four characters 0001
    // as the serial.
    const std::size_t serial = ids == std::string_view::npos ? ids : name.find('#', ids + 1);
    if (serial == std::string_view::npos || serial == ids + 1)
        return {};
    return "USB\\" + std::string(name.substr(0, ids)) + "\\" +
           std::string(name.substr(ids + 1, serial - ids - 1));
}

}  // namespace lorvane
