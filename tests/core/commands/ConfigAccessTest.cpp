// SPDX-License-Identifier: Apache-2.0
// The verified write on one device: write in one session, read back in a second, compare every
// byte the form sets; over the fake chips.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "core/commands/ConfigAccess.h"
#include "core/family/DefaultConfig.h"
#include "support/TestBench.h"

namespace lorvane::testing {
namespace {

struct AccessBench : TestBench {
    // Starts out invalid and has to be invalid again after every write, whether it succeeded or
    // failed; the tests check this next to the count of open handles.
    PortHandle handle = kInvalidPortHandle;
    ConfigPort Port() { return ConfigPort{ports, library, handle}; }

    // The device of the only chip, enumerated.
    DeviceRecord& OnlyDevice() {
        // Enumeration has to follow AddDevice, otherwise there is no entry 0 to return.
        discovery.EnumerateDevices();
        return discovery.Devices()[0];
    }
    // Counts whole log lines, not prefixes, so the record length at the end of a call is checked
    // too. The cast turns the signed result of std::count into the type the expectations compare
    // with.
    std::size_t Count(const std::string& call) const {
        return static_cast<std::size_t>(std::count(ports.log.begin(), ports.log.end(), call));
    }
};

// The vendor id is set to 0x1234 after the defaults are built, because building them fills the
// record and would overwrite it.
ConfigRecord Golden(std::uint8_t chipType) {
    ConfigRecord record;
    BuildDefaultConfig(chipType, record);
    record.SetWord(ConfigField::VendorId, 0x1234);
    return record;
}

// One row per pair of library functions: 0x60 goes through the ZQPORT calls and 0xE1 through the
// QX78 calls, both with 120 bytes. Entering and leaving configuration mode uses the ZQPORT calls
// in either case.
TEST(WriteAndVerifyConfig, WritesThenReadsBackInASecondSessionOnEveryFunctionPair) {
    struct Case {
        std::uint8_t chipType;
        std::string write;
        std::string read;
    };
    const Case cases[] = {
        {0x60, "ZQPORT_WriteDevConfig ttyUSB0 120", "ZQPORT_ReadDevConfig ttyUSB0 120"},
        {0xE1, "QX78_WriteDevConfig ttyUSB0 120", "QX78_ReadDevConfig ttyUSB0 120"},
    };
    for (const Case& c : cases) {
        AccessBench bench;
        bench.AddDevice(MakeChipProperty(c.chipType, "QX", "1", 1));
        const ConfigRecord golden = Golden(c.chipType);
        const auto result = WriteAndVerifyConfig(bench.Port(), bench.OnlyDevice(), golden);
        EXPECT_EQ(result.outcome, VerifiedWriteOutcome::Verified);
        // The record handed back comes from the second session, so equality here shows what the
        // chip holds and not merely what was sent.
        EXPECT_EQ(result.readBack, golden);
        // Two sessions: each entered and left configuration mode and closed its port.
        EXPECT_EQ(bench.Count("ZQPORT_EnterConfigMode ttyUSB0"), 2u);
        EXPECT_EQ(bench.Count("ZQPORT_ExitConfigMode ttyUSB0"), 2u);
        EXPECT_EQ(bench.Count(c.write), 1u);
        EXPECT_EQ(bench.Count(c.read), 1u);
        EXPECT_EQ(bench.ports.OpenHandleCount(), 0u);
        EXPECT_EQ(bench.handle, kInvalidPortHandle);
    }
}

// Each row sets at most one fault, so the outcome can be traced to a single cause. Whatever the
// outcome, no handle may stay open.
TEST(WriteAndVerifyConfig, TellsEachFailureApartAndReleasesThePort) {
    struct Case {
        const char* name;
        bool busy;
        bool writeFails;
        bool readFails;
        std::optional<std::size_t> corruptsByte;
        VerifiedWriteOutcome expected;
        // Also 0 when nothing differs, so a mismatch in byte 0 can be told from a success only
        // through the outcome.
        std::size_t firstDifference;
    };
    // Byte 21 lies in the serial block, which starts at byte 16, and is reported by its own index.
    // Byte 13 is damaged in the same way but still counts as verified.
    const Case cases[] = {
        {"busy", true, false, false, std::nullopt, VerifiedWriteOutcome::NoPortOpens, 0},
        {"write fault", false, true, false, std::nullopt, VerifiedWriteOutcome::WriteFailed, 0},
        {"read fault", false, false, true, std::nullopt, VerifiedWriteOutcome::VerifyReadFailed, 0},
        {"serial byte", false, false, false, 21, VerifiedWriteOutcome::Mismatch, 21},
        {"signature", false, false, false, 0, VerifiedWriteOutcome::Mismatch, 0},
        // Bytes 12..15 go back as they were read: the form does not set them.
        {"unnamed byte", false, false, false, 13, VerifiedWriteOutcome::Verified, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccessBench bench;
        const std::string port = bench.AddDevice(MakeChipProperty(0x60, "QX62", "1", 1)).front();
        FakeChip& chip = *bench.library.ChipOf(port);
        // Enumerated before the faults are set, so the device is identified normally and only the
        // write under test meets them.
        DeviceRecord& device = bench.OnlyDevice();
        if (c.busy)
            bench.ports.busyPorts.insert(port);
        // The three fields are copied from the row even when they hold no fault, which is harmless
        // because every row has a new bench.
        chip.writeFails = c.writeFails;
        chip.readFails = c.readFails;
        chip.corruptsByte = c.corruptsByte;
        const auto result = WriteAndVerifyConfig(bench.Port(), device, Golden(0x60));
        EXPECT_EQ(result.outcome, c.expected);
        EXPECT_EQ(result.firstDifference, c.firstDifference);
        EXPECT_EQ(bench.ports.OpenHandleCount(), 0u);
        EXPECT_EQ(bench.handle, kInvalidPortHandle);
    }
}

// With ports[0] busy the session has to move on to ports[1], and portIndex reports which one was
// used: 1, counted from zero. The logged length of 64 shows that the compact layout was written.
TEST(WriteAndVerifyConfig, CompactChipThroughItsSecondPortWhenTheFirstIsBusy) {
    AccessBench bench;
    const auto ports = bench.AddDevice(MakeChipProperty(0x20, "QX72", "1", 1), 2);
    bench.ports.busyPorts.insert(ports[0]);
    CompactConfigRecord golden;
    // The overload for the compact record is picked by the type of golden, so the type declared
    // above decides the layout.
    BuildDefaultConfig(0x20, golden);
    const auto result = WriteAndVerifyConfig(bench.Port(), bench.OnlyDevice(), golden);
    EXPECT_EQ(result.outcome, VerifiedWriteOutcome::Verified);
    EXPECT_EQ(result.portIndex, 1u);
    EXPECT_EQ(bench.Count("ZQPORT_WriteDevConfig " + ports[1] + " 64"), 1u);
}

// Goes through every index, so both edges of each gap are covered. Full leaves out 12 to 15;
// Compact leaves out 8, 9 and 11 to 15 but keeps 10.
TEST(IsVerifiedByte, CoversTheNamedFieldsOfEachLayout) {
    for (std::size_t i = 0; i < kFullRecordSize; ++i)
        EXPECT_EQ(IsVerifiedByte(ConfigLayout::Full, i), i < 12 || i >= 16) << i;
    for (std::size_t i = 0; i < kCompactRecordSize; ++i)
        EXPECT_EQ(IsVerifiedByte(ConfigLayout::Compact, i), i < 8 || i == 10 || i >= 16) << i;
}

}  // namespace
}  // namespace lorvane::testing
