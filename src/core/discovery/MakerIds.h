// SPDX-License-Identifier: Apache-2.0
// The maker's identifiers by which discovery and the hot-plug filter recognise its chips: the two
// USB vendor IDs as they appear in instance IDs and interface names, and the three serial driver
// services that admit a port whose vendor ID has been reprogrammed.
#pragma once

#include <array>
#include <string_view>

namespace lorvane {

inline constexpr std::array<std::string_view, 2> kMakerVendorIds{"5E2B", "7D19"};
inline constexpr std::array<std::string_view, 3> kMakerServiceNames{"QX75SER", "QX72SER", "QXVBUS"};

// A plain, case-sensitive substring search anywhere in the text, not only in its VID_ part.
constexpr bool ContainsMakerVendorId(std::string_view text) {
    for (const std::string_view vendorId : kMakerVendorIds) {
        if (text.find(vendorId) != std::string_view::npos)
            return true;
    }
    return false;
}

// Whole texts, case-sensitive: "qx75ser" is not the maker's driver.
constexpr bool IsMakerServiceName(std::string_view serviceName) {
    for (const std::string_view name : kMakerServiceNames) {
        if (serviceName == name)
            return true;
    }
    return false;
}

}  // namespace lorvane
