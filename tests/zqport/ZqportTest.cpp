// SPDX-License-Identifier: Apache-2.0
// libzqport.so over a fresh template bench: the chip property area, configuration mode, the record
// sizes and function pairs each chip answers, switched faults, and memory written by one process
// and read by another.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

#include "TemporaryBench.h"
#include "core/family/ChipFamily.h"
#include "core/record/ChipProperty.h"
#include "platform/bench/BenchEditor.h"
#include "platform/bench/BenchPortOpener.h"
#include "zqport.h"

namespace lorvane {
namespace {

using testing::FileBytes;
using testing::TemporaryBench;

// Each test gets its own fixture object, so the memory changes and faults one test leaves in its
// bench are not there for the next. A fatal failure in `SetUp` makes GoogleTest skip the test
// body, so no test runs against a bench that was not prepared.
class Zqport : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(bench.Prepared()); }

    // Opens the port, runs `body` with its handle, closes it.
    template <typename Body>
    void WithPort(const std::string& portName, Body body) {
        // An ASSERT_* returns only from the function it stands in. One that fails inside `body`
        // therefore ends the lambda alone, and the port is still closed below; one that fails here
        // leaves `WithPort`, and the calling test carries on after the call.
        const int handle = ports.OpenPort(portName);
        ASSERT_NE(handle, kInvalidPortHandle) << portName;
        body(handle);
        ports.ClosePort(handle);
    }

    // Must stay declared before `ports`: members are initialised in declaration order, and `ports`
    // takes its folder from `bench`.
    TemporaryBench bench;
    platform::BenchPortOpener ports{bench.Folder()};
};

// Selects which of the two families of read and write functions the helpers below call.
enum class Pair { Zqport, Qx78 };

// Returns the library's own result, where zero means refused. The length goes to the library by
// address, but that is the address of this function's copy, so a caller never sees a changed
// length. The QX78 call also takes a property area, for which a fresh `ChipProperty` is enough.
int Read(int handle, Pair pair, std::uint32_t length, std::uint8_t* record) {
    ChipProperty chip;
    return pair == Pair::Zqport ? ZQPORT_ReadDevConfig(handle, &length, record)
                                : QX78_ReadDevConfig(handle, chip.data(), &length, record);
}

int Write(int handle, Pair pair, std::uint32_t length, const std::uint8_t* record) {
    ChipProperty chip;
    return pair == Pair::Zqport ? ZQPORT_WriteDevConfig(handle, length, record)
                                : QX78_WriteDevConfig(handle, chip.data(), length, record);
}

struct PropertyCase {
    const char* port;
    std::uint8_t chipType;
    const char* chipName;
    const char* firmwareVersion;
    std::uint32_t configSupported;
};

TEST_F(Zqport, ChipPropertyDescribesTheChipBehindEachPortAndZeroesTheRest) {
    const PropertyCase cases[] = {
        {"ttyUSB0", 0x10, "QX71", "1.6", 1},      {"ttyUSB1", 0x20, "QX72", "2.4", 1},
        {"ttyUSB2", 0x33, "QX75/QX82", "3.3", 1}, {"ttyUSB6", 0x60, "QX62", "6.2", 1},
        {"ttyUSB20", 0xE1, "QX78", "3.0", 1},     {"ttyUSB21", 0x30, "QX70", "1.2", 0},
    };
    for (const PropertyCase& expected : cases) {
        WithPort(expected.port, [&](int handle) {
            ChipProperty chip;
            // A non-zero fill makes a byte the call never wrote visible: it would still be 0xCC
            // and fail the zero check below.
            chip.bytes.fill(0xCC);
            EXPECT_NE(ZQPORT_GetChipProperty(handle, chip.data()), 0);
            EXPECT_EQ(chip.ChipType(), expected.chipType) << expected.port;
            EXPECT_EQ(chip.ChipName(), expected.chipName);
            EXPECT_EQ(chip.FirmwareVersion(), expected.firmwareVersion);
            EXPECT_EQ(chip.ConfigSupported(), expected.configSupported);
            // Starts past the four bytes of the support flag, the last field compared above, and
            // runs to the end of the area.
            for (std::size_t at = ChipPropertyLayout::kConfigSupportedOffset + 4;
                 at < kChipPropertySize; ++at) {
                ASSERT_EQ(chip.bytes[at], 0) << expected.port << " byte " << at;
            }
        });
    }
}

TEST_F(Zqport, AHandleThatIsNoBenchPortGetsAZeroAreaAndNoTransfers) {
    // /dev/null opens normally, so the descriptor is valid and the refusals come from what lies
    // behind it. The -1 at the end covers a number that is no descriptor at all.
    const int handle = open("/dev/null", O_RDWR | O_CLOEXEC);
    ASSERT_GE(handle, 0);
    ChipProperty chip;
    chip.bytes.fill(0xCC);
    EXPECT_EQ(ZQPORT_GetChipProperty(handle, chip.data()), 0);
    // A failed call still has to overwrite the 0xCC fill with zeroes, so a caller never takes old
    // bytes for a chip.
    EXPECT_EQ(chip.bytes, ChipProperty{}.bytes);
    // Entered first so that the refused read cannot be put down to a missing enter.
    ZQPORT_EnterConfigMode(handle);
    std::array<std::uint8_t, 120> record{};
    EXPECT_EQ(Read(handle, Pair::Zqport, 120, record.data()), 0);
    ZQPORT_ExitConfigMode(handle);
    close(handle);
    EXPECT_EQ(ZQPORT_GetChipProperty(-1, chip.data()), 0);
}

TEST_F(Zqport, ReadsAndWritesOnlyInConfigurationModeOfThatHandle) {
    const auto memory = FileBytes(bench.Device("03-qx75") / "memory.bin");
    // Both the write and the comparison below take 120 bytes from this vector, so a shorter file
    // has to stop the test here.
    ASSERT_EQ(memory.size(), 120u);
    WithPort("ttyUSB2", [&](int handle) {
        std::array<std::uint8_t, 120> record{};
        EXPECT_EQ(Read(handle, Pair::Zqport, 120, record.data()), 0) << "before enter";
        EXPECT_EQ(Write(handle, Pair::Zqport, 120, memory.data()), 0) << "before enter";

        ZQPORT_EnterConfigMode(handle);
        // A second handle on the same port is not in configuration mode.
        const int other = open((bench.Device("03-qx75") / "ttyUSB2").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        EXPECT_EQ(Read(other, Pair::Zqport, 120, record.data()), 0) << "other handle";
        close(other);

        ASSERT_NE(Read(handle, Pair::Zqport, 120, record.data()), 0);
        EXPECT_TRUE(std::equal(record.begin(), record.end(), memory.begin()));
        ZQPORT_ExitConfigMode(handle);
        EXPECT_EQ(Read(handle, Pair::Zqport, 120, record.data()), 0) << "after exit";
    });
}

// POSIX `open` returns the lowest free descriptor number, so the second port normally gets the
// number the first has just given up. A mode remembered by number alone would carry over to it.
TEST_F(Zqport, AClosedHandleLeavesConfigurationModeEvenWhenItsNumberIsReused) {
    int first = kInvalidPortHandle;
    WithPort("ttyUSB2", [&](int handle) {
        first = handle;
        ZQPORT_EnterConfigMode(handle);  // closed without leaving the mode
    });
    WithPort("ttyUSB3", [&](int handle) {
        // Without the same number the refused read below would prove nothing about reuse.
        ASSERT_EQ(handle, first) << "the descriptor number is expected to be reused";
        std::array<std::uint8_t, 120> record{};
        EXPECT_EQ(Read(handle, Pair::Zqport, 120, record.data()), 0);
    });
}

// One expectation, `accepted`, covers both directions: the read and the write must agree.
struct TransferCase {
    const char* port;
    Pair pair;
    std::uint32_t length;
    bool accepted;
};

TEST_F(Zqport, EachChipAnswersOnlyItsLayoutSizeThroughItsOwnPair) {
    const TransferCase cases[] = {
        {"ttyUSB0", Pair::Zqport, 64, true},     // 0x10 compact
        {"ttyUSB0", Pair::Zqport, 120, false},   //
        {"ttyUSB1", Pair::Zqport, 64, true},     // 0x20 compact
        {"ttyUSB1", Pair::Qx78, 64, false},      //
        {"ttyUSB2", Pair::Zqport, 120, true},    // 0x33 full
        {"ttyUSB2", Pair::Zqport, 64, false},    //
        {"ttyUSB2", Pair::Zqport, 0, false},     //
        {"ttyUSB2", Pair::Qx78, 120, false},     //
        {"ttyUSB9", Pair::Zqport, 120, true},    // 0xD1 full
        {"ttyUSB13", Pair::Qx78, 120, true},     // 0xE1 octal: QX78 only
        {"ttyUSB13", Pair::Zqport, 120, false},  //
        {"ttyUSB13", Pair::Qx78, 64, false},     //
        {"ttyUSB21", Pair::Zqport, 120, false},  // no configuration support
        {"ttyUSB21", Pair::Zqport, 64, false},   //
    };
    for (const TransferCase& transfer : cases) {
        WithPort(transfer.port, [&](int handle) {
            // Sized for the larger layout; a 64-byte transfer uses only its front part.
            std::array<std::uint8_t, 120> record{};
            ZQPORT_EnterConfigMode(handle);
            const int read = Read(handle, transfer.pair, transfer.length, record.data());
            EXPECT_EQ(read != 0, transfer.accepted) << transfer.port << " read " << transfer.length;
            // Write back what was read, so an accepted write leaves the memory as it was.
            const int written = Write(handle, transfer.pair, transfer.length, record.data());
            EXPECT_EQ(written != 0, transfer.accepted)
                << transfer.port << " write " << transfer.length;
            ZQPORT_ExitConfigMode(handle);
        });
    }
}

TEST_F(Zqport, SwitchedFaultsFailTheirDirectionOnly) {
    const auto memoryFile = bench.Device("06-qx62") / "memory.bin";
    const auto before = FileBytes(memoryFile);
    std::array<std::uint8_t, 120> record{};
    std::memcpy(record.data(), before.data(), record.size());
    // One changed byte is enough to tell from the memory file whether a write got through.
    record[10] = 0x7F;  // a different maxPower

    ASSERT_TRUE(platform::SetFault(bench.Folder(), "06-qx62", platform::BenchFault::Write, true));
    WithPort("ttyUSB5", [&](int handle) {
        ZQPORT_EnterConfigMode(handle);
        EXPECT_EQ(Write(handle, Pair::Zqport, 120, record.data()), 0);
        std::array<std::uint8_t, 120> readBack{};
        EXPECT_NE(Read(handle, Pair::Zqport, 120, readBack.data()), 0);
        ZQPORT_ExitConfigMode(handle);
    });
    // Compared before the second half, whose write is meant to change the file.
    EXPECT_EQ(FileBytes(memoryFile), before);

    // The write fault has to be cleared first, as the second half expects its write to succeed
    // while only reads fail.
    ASSERT_TRUE(platform::SetFault(bench.Folder(), "06-qx62", platform::BenchFault::Write, false));
    ASSERT_TRUE(platform::SetFault(bench.Folder(), "06-qx62", platform::BenchFault::Read, true));
    WithPort("ttyUSB5", [&](int handle) {
        ZQPORT_EnterConfigMode(handle);
        std::array<std::uint8_t, 120> readBack{};
        EXPECT_EQ(Read(handle, Pair::Zqport, 120, readBack.data()), 0);
        EXPECT_NE(Write(handle, Pair::Zqport, 120, record.data()), 0);
        ZQPORT_ExitConfigMode(handle);
    });
    // Checked in the file because reads through the port are still failing.
    EXPECT_EQ(FileBytes(memoryFile)[10], 0x7F);
}

TEST_F(Zqport, TheCorruptFaultReportsSuccessAndStoresTheLastByteInverted) {
    const auto memoryFile = bench.Device("06-qx62") / "memory.bin";
    std::array<std::uint8_t, 120> record{};
    std::memcpy(record.data(), FileBytes(memoryFile).data(), record.size());
    record[10] = 0x7F;
    ASSERT_TRUE(platform::SetFault(bench.Folder(), "06-qx62", platform::BenchFault::Corrupt, true));
    WithPort("ttyUSB5", [&](int handle) {
        ZQPORT_EnterConfigMode(handle);
        EXPECT_NE(Write(handle, Pair::Zqport, 120, record.data()), 0);
        ZQPORT_ExitConfigMode(handle);
    });
    std::vector<std::uint8_t> expected(record.begin(), record.end());
    // XOR with 0xFF flips all eight bits, so 0x3C would be stored as 0xC3.
    expected.back() ^= 0xFF;
    EXPECT_EQ(FileBytes(memoryFile), expected);
}

TEST_F(Zqport, AWriteInOneProcessIsWhatAnotherProcessReadsNext) {
    std::array<std::uint8_t, 120> written{};
    for (std::size_t i = 0; i < written.size(); ++i) {
        // The cast keeps the low eight bits: index 36 gives 252, index 37 gives 259, stored as 3.
        // As 7 is odd, values repeat only after 256 steps, so all 120 bytes differ and a shifted
        // record cannot match.
        written[i] = static_cast<std::uint8_t>(i * 7);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens its port itself after the fork, so the two processes share no port
        // handle.
        platform::BenchPortOpener childPorts(bench.Folder());
        const int handle = childPorts.OpenPort("ttyUSB14");
        ZQPORT_EnterConfigMode(handle);
        ChipProperty chip;
        const int ok = QX78_WriteDevConfig(handle, chip.data(), 120, written.data());
        ZQPORT_ExitConfigMode(handle);
        childPorts.ClosePort(handle);
        // `_exit` ends the child here without destructors or exit handlers, so it neither runs the
        // rest of the test nor tears down the fixture the parent still uses. Success becomes exit
        // status 0.
        _exit(ok != 0 ? 0 : 1);
    }
    int status = 0;
    // Waiting for the child puts its write before the read below.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's write failed";

    // Read through another port of the same octal chip: one memory behind all its ports.
    WithPort("ttyUSB20", [&](int handle) {
        ZQPORT_EnterConfigMode(handle);
        std::array<std::uint8_t, 120> record{};
        EXPECT_NE(Read(handle, Pair::Qx78, 120, record.data()), 0);
        EXPECT_EQ(record, written);
        ZQPORT_ExitConfigMode(handle);
    });
}

TEST_F(Zqport, NullArgumentsAreRefused) {
    WithPort("ttyUSB2", [&](int handle) {
        // With the mode entered, and a port and length that the transfer table shows as accepted,
        // the null pointer is the only reason left for refusal. The library is called directly
        // because `Read` always passes a valid length address.
        ZQPORT_EnterConfigMode(handle);
        std::array<std::uint8_t, 120> record{};
        std::uint32_t length = 120;
        EXPECT_EQ(ZQPORT_GetChipProperty(handle, nullptr), 0);
        EXPECT_EQ(ZQPORT_ReadDevConfig(handle, nullptr, record.data()), 0);
        EXPECT_EQ(ZQPORT_ReadDevConfig(handle, &length, nullptr), 0);
        EXPECT_EQ(ZQPORT_WriteDevConfig(handle, 120, nullptr), 0);
        ZQPORT_ExitConfigMode(handle);
    });
}

}  // namespace
}  // namespace lorvane
