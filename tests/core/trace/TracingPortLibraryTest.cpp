// SPDX-License-Identifier: Apache-2.0
// Recording over the test fakes: every call reaches the library unchanged and comes back with its
// answers, and the trace holds each call with its port, inputs, outputs and result.
#include "core/trace/TracingPortLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "support/FakePorts.h"

namespace lorvane {
namespace {

using testing::FakePortLibrary;
using testing::FakePortOpener;
using testing::MakeChipProperty;

// Checks the recording by reading it back: calls go through a TracingPortLibrary to a fake, the
// recorder writes its lines into memory, and ReadPortTrace turns them into calls again. The
// library under test sees handles, not port names, so the tracing opener and the library share one
// PortNames, and a port must be opened through that opener for its name to reach the trace. The
// header has to be recorded before the first call, or the reader refuses the trace. This sink
// keeps a reference to the test's list, since the recorder owns the sink itself, and it takes no
// lock, so the recorder must write one line at a time.
class MemorySink final : public TraceSink {
  public:
    explicit MemorySink(std::vector<std::string>& lines) : lines_(lines) {}
    void WriteLine(std::string_view line) override { lines_.emplace_back(line); }

  private:
    std::vector<std::string>& lines_;
};

// The order of the members matters. The recorder's sink refers to lines, ports refers to fakePorts
// and names, and the library uses names and the recorder, so each is declared after what it uses
// and destroyed before it.
struct Recording {
    FakePortOpener fakePorts;
    // Not owned: it points into the fake that the tracing library holds, and is valid as long as
    // that library is.
    FakePortLibrary* chips = nullptr;
    std::vector<std::string> lines;
    TraceRecorder recorder{std::make_unique<MemorySink>(lines)};
    PortNames names;
    TracingPortOpener ports{fakePorts, names};
    std::unique_ptr<TracingPortLibrary> library;

    Recording() {
        auto fake = std::make_unique<FakePortLibrary>(fakePorts);
        // Taken before the move below, which leaves `fake` empty.
        chips = fake.get();
        library = std::make_unique<TracingPortLibrary>(std::move(fake), names, recorder);
        recorder.Header({"1.1", "linux-x86_64", "libzqport.so", 3, "ABC"});
    }
    // Returns a value, so it cannot use ASSERT_TRUE. A trace that does not parse is noted as a
    // failure and gives an empty list, which the caller's check of the size then stops at.
    std::vector<TracedCall> Calls() const {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        const PortTraceRead read = ReadPortTrace(text);
        EXPECT_TRUE(read.trace) << read.failure;
        return read.trace ? read.trace->calls : std::vector<TracedCall>();
    }
};

TEST(TracingPortLibrary, PassesEveryCallThroughAndRecordsWhatWentInAndCameOut) {
    Recording recording;
    testing::FakeChip& chip =
        recording.chips->AddChip({"ttyUSB0", "ttyUSB1"}, MakeChipProperty(0x60, "QX76", "2.0", 1));
    // A marker byte: finding it in the record shows that the read reached this chip's memory.
    chip.memory[5] = 0x5E;
    testing::FakeChip& octal =
        recording.chips->AddChip({"ttyUSB9"}, MakeChipProperty(0xE1, "QX78", "3.0", 1));
    octal.memory[0] = 0x77;

    PortLibrary& library = *recording.library;
    const PortHandle handle = recording.ports.OpenPort("ttyUSB1");
    ChipProperty property;
    EXPECT_EQ(library.ZQPORT_GetChipProperty(handle, property), 1);
    EXPECT_EQ(property.ChipName(), "QX76");
    EXPECT_EQ(library.ZQPORT_EnterConfigMode(handle), 1);
    std::array<std::uint8_t, 120> record{};
    // Passed by reference to the read: the trace keeps the value that went in as lengthIn, apart
    // from the one that came out.
    std::uint32_t length = 120;
    EXPECT_EQ(library.ZQPORT_ReadDevConfig(handle, length, record.data()), 1);
    EXPECT_EQ(record[5], 0x5E);
    // Both writes below send this change; the refused one is followed by one that must store it.
    record[6] = 0x42;
    EXPECT_EQ(library.ZQPORT_WriteDevConfig(handle, 64, record.data()), 0);  // the wrong size
    EXPECT_EQ(library.ZQPORT_WriteDevConfig(handle, 120, record.data()), 1);
    EXPECT_EQ(chip.memory[6], 0x42);
    library.ZQPORT_ExitConfigMode(handle);
    recording.ports.ClosePort(handle);

    const PortHandle octalHandle = recording.ports.OpenPort("ttyUSB9");
    // The QX78 calls take the chip property from the caller, so it is built with the values the
    // chip was added with.
    ChipProperty octalProperty = MakeChipProperty(0xE1, "QX78", "3.0", 1);
    library.ZQPORT_EnterConfigMode(octalHandle);
    EXPECT_EQ(library.QX78_ReadDevConfig(octalHandle, octalProperty, length, record.data()), 1);
    EXPECT_EQ(record[0], 0x77);
    recording.ports.ClosePort(octalHandle);
    // A handle the opener did not give, or no longer holds, has no port name.
    library.ZQPORT_ExitConfigMode(octalHandle);

    const std::vector<TracedCall> calls = recording.Calls();
    // Five calls and the exit on ttyUSB1, then enter and read on ttyUSB9, then the exit on the
    // closed handle make nine. Opening and closing a port adds no line.
    ASSERT_EQ(calls.size(), 9u);
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].number, i + 1);
    EXPECT_EQ(calls[0].function, TracedFunction::GetChipProperty);
    EXPECT_EQ(calls[0].port, "ttyUSB1");
    EXPECT_EQ(calls[0].chipOut, TracedBytes(property.bytes.begin(), property.bytes.end()));
    EXPECT_EQ(calls[2].lengthIn, 120u);
    EXPECT_EQ(calls[2].recordOut->at(5), 0x5E);
    EXPECT_EQ(calls[3].lengthIn, 64u);
    // The buffer has 120 bytes, but the trace holds the 64 the caller passed as the length. The
    // refused call is recorded too, with its result 0.
    EXPECT_EQ(calls[3].recordIn->size(), 64u);
    EXPECT_EQ(calls[3].result, 0);
    EXPECT_EQ(calls[4].recordIn->at(6), 0x42);
    EXPECT_EQ(calls[4].result, 1);
    EXPECT_EQ(calls[7].function, TracedFunction::Qx78ReadDevConfig);
    EXPECT_EQ(calls[7].port, "ttyUSB9");
    EXPECT_EQ(calls[7].chipIn->at(0), 0xE1);
    EXPECT_EQ(calls[7].recordOut->at(0), 0x77);
    EXPECT_EQ(calls[8].function, TracedFunction::ExitConfigMode);
    // The call is still recorded, with an empty name in place of the port.
    EXPECT_EQ(calls[8].port, "");
}

// A library that answers every call at once and keeps nothing, so threads may share it.
class AnsweringLibrary final : public PortLibrary {
  public:
    int ZQPORT_GetChipProperty(PortHandle, ChipProperty&) override { return 1; }
    int ZQPORT_EnterConfigMode(PortHandle) override { return 1; }
    int ZQPORT_ReadDevConfig(PortHandle, std::uint32_t&, std::uint8_t*) override { return 1; }
    int ZQPORT_WriteDevConfig(PortHandle, std::uint32_t, const std::uint8_t*) override { return 1; }
    int QX78_ReadDevConfig(PortHandle, ChipProperty&, std::uint32_t&, std::uint8_t*) override {
        return 1;
    }
    int QX78_WriteDevConfig(PortHandle, ChipProperty&, std::uint32_t,
                            const std::uint8_t*) override {
        return 1;
    }
    int ZQPORT_ExitConfigMode(PortHandle) override { return 1; }
};

TEST(TracingPortLibrary, CallsFromSeveralThreadsEachGetOneWholeLine) {
    // Declared before the recorder, whose sink refers to it until the end of the test.
    std::vector<std::string> lines;
    TraceRecorder recorder(std::make_unique<MemorySink>(lines));
    recorder.Header({"1.1", "linux-x86_64", "libzqport.so", 3, "ABC"});
    PortNames names;
    TracingPortLibrary library(std::make_unique<AnsweringLibrary>(), names, recorder);
    constexpr int kThreads = 4;
    constexpr int kCalls = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&library] {
            for (int i = 0; i < kCalls; ++i)
                library.ZQPORT_EnterConfigMode(kInvalidPortHandle);
        });
    }
    // The lines are read without a lock below, so all threads must have finished first.
    for (std::thread& thread : threads)
        thread.join();
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    const PortTraceRead read = ReadPortTrace(text);
    ASSERT_TRUE(read.trace) << read.failure;
    // 4 threads with 200 calls each must leave 800 calls; a lost line would lower the count.
    ASSERT_EQ(read.trace->calls.size(), static_cast<std::size_t>(kThreads * kCalls));
    // The numbers must rise in the order of the lines. That holds only if taking a number and
    // writing its line are one step; otherwise a thread with number 8 could write before the one
    // with number 7.
    for (std::size_t i = 0; i < read.trace->calls.size(); ++i)
        EXPECT_EQ(read.trace->calls[i].number, i + 1);
}

}  // namespace
}  // namespace lorvane
