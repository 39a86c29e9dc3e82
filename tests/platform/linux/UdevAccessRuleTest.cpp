// SPDX-License-Identifier: Apache-2.0
// The udev rule lines: their form for a vendor ID with and without a product ID, and the shipped
// rule file, whose lines are the ones the program writes for the maker's vendor IDs.
#include "platform/linux/UdevAccessRule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace lorvane::platform {
namespace {

TEST(UdevAccessRule, LinesGiveThePortsToTheSeatAndTheGroup) {
    EXPECT_EQ(UdevAccessRuleLine(0x1234, 0x0001),
              "SUBSYSTEM==\"tty\", SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"1234\", "
              "ATTRS{idProduct}==\"0001\", GROUP=\"lorvane\", MODE=\"0660\", TAG+=\"uaccess\"");
    EXPECT_EQ(UdevAccessRuleLine(0xABCD, std::nullopt),
              "SUBSYSTEM==\"tty\", SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"abcd\", "
              "GROUP=\"lorvane\", MODE=\"0660\", TAG+=\"uaccess\"");
}

TEST(UdevAccessRule, TheShippedRuleHoldsTheLinesForTheMakersVendorIds) {
    std::ifstream file(SHIPPED_UDEV_RULE);
    ASSERT_TRUE(file);
    std::vector<std::string> rules;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] != '#')
            rules.push_back(line);
    }
    EXPECT_EQ(rules, (std::vector<std::string>{UdevAccessRuleLine(0x5E2B, std::nullopt),
                                               UdevAccessRuleLine(0x7D19, std::nullopt)}));
}

}  // namespace
}  // namespace lorvane::platform
