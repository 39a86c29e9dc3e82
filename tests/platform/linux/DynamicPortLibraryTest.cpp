// SPDX-License-Identifier: Apache-2.0
// LoadDynamicPortLibrary against two small stand-in libraries: one with all seven functions, one
// without QX78_WriteDevConfig.
#include "platform/linux/DynamicPortLibrary.h"

#include <gtest/gtest.h>

#include <array>

namespace lorvane::platform {
namespace {

TEST(DynamicPortLibraryTest, ForwardsEveryFunctionWithItsArgumentsInOrder) {
    const PortLibraryLoad load = LoadDynamicPortLibrary(FAKE_PORT_LIBRARY);
    ASSERT_NE(load.library, nullptr) << load.failure;
    EXPECT_EQ(load.failure, "");
    PortLibrary& library = *load.library;
    const PortHandle handle = 7;

    ChipProperty chip;
    EXPECT_EQ(library.ZQPORT_GetChipProperty(handle, chip), 1);
    EXPECT_EQ(chip.ChipType(), 0x42);
    EXPECT_EQ(chip.ChipName(), "FAKE");
    EXPECT_EQ(chip.FirmwareVersion(), "V1");
    EXPECT_EQ(chip.ConfigSupported(), 1u);
    EXPECT_EQ(chip.bytes[72], handle);

    EXPECT_EQ(library.ZQPORT_EnterConfigMode(handle), 1007);
    EXPECT_EQ(library.ZQPORT_ExitConfigMode(handle), 2007);

    std::array<std::uint8_t, 120> record{};
    std::uint32_t length = 64;
    EXPECT_EQ(library.ZQPORT_ReadDevConfig(handle, length, record.data()), 64);
    EXPECT_EQ(record[63], handle);
    EXPECT_EQ(record[64], 0);  // nothing beyond the length given

    record[119] = 5;
    EXPECT_EQ(library.ZQPORT_WriteDevConfig(handle, 120, record.data()), 700000 + 12000 + 5);

    length = 120;
    EXPECT_EQ(library.QX78_ReadDevConfig(handle, chip, length, record.data()), 7120);
    EXPECT_EQ(record[119], 0x42);  // filled from the chip property area passed in

    record[0] = 3;
    EXPECT_EQ(library.QX78_WriteDevConfig(handle, chip, 120, record.data()),
              700000 + 0x42 * 1000 + 120 + 3);
}

TEST(DynamicPortLibraryTest, ABareNameIsNotLookedUpBesideTheProgram) {
    // The test program lives in bin/ and the stand-in in lib/ beside it, as an installed program
    // and a library of its package would: a name is looked up in the system's library path only,
    // so the real system never loads a simulator that sits beside the program.
    const PortLibraryLoad load = LoadDynamicPortLibrary(FAKE_PORT_LIBRARY_NAME);
    EXPECT_EQ(load.library, nullptr);
    EXPECT_NE(load.failure.find(FAKE_PORT_LIBRARY_NAME), std::string::npos) << load.failure;
}

TEST(DynamicPortLibraryTest, MissingLibraryOrFunctionIsReported) {
    struct Case {
        const char* library;
        const char* failureMentions;
    };
    const Case cases[] = {
        {INCOMPLETE_PORT_LIBRARY, "QX78_WriteDevConfig"},
        {"liblorvane-no-such-library.so", "liblorvane-no-such-library.so"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.library);
        const PortLibraryLoad load = LoadDynamicPortLibrary(test.library);
        EXPECT_EQ(load.library, nullptr);
        EXPECT_NE(load.failure.find(test.failureMentions), std::string::npos) << load.failure;
    }
}

}  // namespace
}  // namespace lorvane::platform
