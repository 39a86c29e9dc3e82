// SPDX-License-Identifier: Apache-2.0
// Writing udev rule lines (see UdevAccessRule.h).
#include "platform/linux/UdevAccessRule.h"

#include "core/text/FormattedText.h"

namespace lorvane::platform {

std::string UdevAccessRuleLine(std::uint16_t vendorId, std::optional<std::uint16_t> productId) {
    // udev compares attribute values as text, so the zero padding counts: vendor ID 0x403 has to
    // appear as 0403, as sysfs shows it.
    std::string line =
        FormattedText("SUBSYSTEM==\"tty\", SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"%04x\"",
                      static_cast<unsigned>(vendorId));
    // Without a product ID the line matches every product of the vendor.
    if (productId)
        line += FormattedText(", ATTRS{idProduct}==\"%04x\"", static_cast<unsigned>(*productId));
    return line + ", GROUP=\"lorvane\", MODE=\"0660\", TAG+=\"uaccess\"";
}

}  // namespace lorvane::platform
