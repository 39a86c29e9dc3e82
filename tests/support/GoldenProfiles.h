// SPDX-License-Identifier: Apache-2.0
// Golden profiles as a station's tests use them: the .cfg text the Save command writes for a chip
// of each layout.
#pragma once

#include <string>

namespace lorvane::testing {

inline const std::string kFullGolden =
    "[MODULE]\r\nChipType=QX62\r\nVid=1234\r\nPid=0001\r\nBCD=0443\r\nPower=100\r\n"
    "Attributes=A0\r\nCFG=E0\r\nSN=OLD\r\nPROD=Line 3\r\nMAU=Acme\r\n";

inline const std::string kCompactGolden =
    "[MODULE]\r\nChipType=QX72\r\nVid=1234\r\nPid=0002\r\nPower=98\r\nSN=4A6C2041\r\n"
    "PROD=USB2.0 serial\r\n";

}  // namespace lorvane::testing
