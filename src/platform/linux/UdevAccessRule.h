// SPDX-License-Identifier: Apache-2.0
// The udev rule lines that give the serial ports of a chip to the user at the seat and to the
// group lorvane, as the shipped rule (packaging/70-lorvane.rules) does for the maker's vendor
// IDs. A chip reprogrammed to another vendor ID needs a line of its own, which goes into the local
// rules file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lorvane::platform {

// Where `lorvane-cli udev-rule --install` adds lines; it sorts after the shipped rule and before
// 73-seat-late.rules, which acts on the uaccess tag.
inline constexpr const char* kLocalUdevRulesFile = "/etc/udev/rules.d/71-lorvane-local.rules";

// SUBSYSTEM=="tty", SUBSYSTEMS=="usb", ATTRS{idVendor}=="1234"[, ATTRS{idProduct}=="0001"],
// GROUP="lorvane", MODE="0660", TAG+="uaccess" — the IDs in lowercase, as sysfs writes them.
std::string UdevAccessRuleLine(std::uint16_t vendorId, std::optional<std::uint16_t> productId);

}  // namespace lorvane::platform
