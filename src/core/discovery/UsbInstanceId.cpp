// Writing USB instance IDs (see UsbInstanceId.h).
#include "core/discovery/UsbInstanceId.h"

#include "core/text/FormattedText.h"

namespace lorvane {

namespace {

constexpr const char* kDevicePrefixFormat = "USB\\VID_%04X&PID_%04X";
constexpr const char* kInterfaceSuffixFormat = "&MI_%02X";

std::string DevicePrefix(std::uint16_t vendorId, std::uint16_t productId) {
    return FormattedText(kDevicePrefixFormat, static_cast<unsigned>(vendorId),
                         static_cast<unsigned>(productId));
}

}  // namespace

std::string UsbDeviceInstanceId(std::uint16_t vendorId, std::uint16_t productId,
                                std::string_view tail) {
    std::string id = DevicePrefix(vendorId, productId);
    id += '\\';
    id += tail;
    return id;
}

std::string UsbInterfaceInstanceId(std::uint16_t vendorId, std::uint16_t productId,
                                   std::uint8_t interfaceNumber, std::string_view tail) {
    std::string id = DevicePrefix(vendorId, productId);
    id += FormattedText(kInterfaceSuffixFormat, static_cast<unsigned>(interfaceNumber));
    id += '\\';
    id += tail;
    return id;
}

}  // namespace lorvane
