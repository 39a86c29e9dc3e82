// SPDX-License-Identifier: Apache-2.0
// Replaying a recorded session: the same calls get the recorded answers, and the first call that
// departs, or a recorded call that never comes, is reported with what was expected and what came.
#include "core/trace/TraceReplay.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

// Plays a recorded session of four calls back through TraceReplay. A test strips a recorded call
// down to its inputs with Asked and passes it to Answer, which either fills in the recorded
// outputs and returns nothing, or returns a report of the departure. Calls are matched in order
// within their port, and Unanswered tells at the end whether recorded calls are left over. The
// tests pick calls by their position in Session, which is one less than the trace number.
TracedCall Call(std::uint64_t number, TracedFunction function, std::string port) {
    TracedCall call;
    call.number = number;
    call.function = function;
    call.port = std::move(port);
    return call;
}

// Identification of two chips, then a read and a write on the first.
std::vector<TracedCall> Session() {
    TracedCall identifyA = Call(1, TracedFunction::GetChipProperty, "ttyUSB0");
    identifyA.chipOut = TracedBytes(244, 0x60);
    identifyA.result = 1;
    TracedCall identifyB = Call(2, TracedFunction::GetChipProperty, "ttyUSB5");
    // The fill byte differs from the first chip's, so an answer taken from the wrong port would be
    // noticed.
    identifyB.chipOut = TracedBytes(244, 0x20);
    TracedCall read = Call(3, TracedFunction::ReadDevConfig, "ttyUSB0");
    read.lengthIn = 120;
    read.lengthOut = 120;
    read.recordOut = TracedBytes(120, 0x11);
    read.result = 1;
    TracedCall write = Call(4, TracedFunction::WriteDevConfig, "ttyUSB0");
    write.lengthIn = 120;
    write.recordIn = TracedBytes(120, 0x22);
    write.result = 1;
    return {identifyA, identifyB, read, write};
}

// The call as the program makes it: function, port and inputs, no answers.
TracedCall Asked(const TracedCall& recorded) {
    // The number is 0 because the program does not know the trace's numbering; the replay has to
    // match without it. The outputs stay unset, so what the tests later find in them came from
    // Answer.
    TracedCall call = Call(0, recorded.function, recorded.port);
    call.chipIn = recorded.chipIn;
    call.lengthIn = recorded.lengthIn;
    call.recordIn = recorded.recordIn;
    return call;
}

TEST(TraceReplay, TheSameCallsGetTheRecordedAnswersPortByPort) {
    const std::vector<TracedCall> session = Session();
    TraceReplay replay(session);
    // The second chip is identified last: the order between ports is free, within a port it is not.
    for (const std::size_t index : {0u, 2u, 3u, 1u}) {
        TracedCall came = Asked(session[index]);
        // Answer writes the recorded outputs into the call it is given, which is why a fresh copy
        // is made for each step.
        ASSERT_EQ(replay.Answer(came), std::nullopt) << index;
        EXPECT_EQ(came.chipOut, session[index].chipOut);
        EXPECT_EQ(came.lengthOut, session[index].lengthOut);
        EXPECT_EQ(came.recordOut, session[index].recordOut);
        EXPECT_EQ(came.result, session[index].result);
    }
    EXPECT_EQ(replay.Unanswered(), std::nullopt);
}

TEST(TraceReplay, TheFirstDepartureIsReportedWithWhatWasExpectedAndWhatCame) {
    const std::vector<TracedCall> session = Session();
    struct Case {
        const char* what;
        TracedCall came;  // the third call of the replay, after both identifications
        const char* difference;
    };
    TracedCall otherRecord = Asked(session[2]);
    otherRecord.function = TracedFunction::WriteDevConfig;
    otherRecord.lengthOut.reset();
    // This call differs from the expected read in its function and also in recordIn. The report
    // names the function, so that is compared before the record.
    TracedCall writeFirst = Asked(session[3]);
    TracedCall shortRead = Asked(session[2]);
    // Function and port still match, so the length (120 recorded, 64 asked) is the first thing
    // that differs.
    shortRead.lengthIn = 64;
    TracedCall otherPort = Asked(session[2]);
    // No call in Session uses this port, so there is no recorded call to compare with.
    otherPort.port = "ttyUSB7";
    const Case cases[] = {
        {"another function", otherRecord,
         "function: ZQPORT_ReadDevConfig expected, ZQPORT_WriteDevConfig came"},
        {"the write before the read", writeFirst,
         "function: ZQPORT_ReadDevConfig expected, ZQPORT_WriteDevConfig came"},
        {"another length", shortRead, "lengthIn: 120 expected, 64 came"},
        {"a port the trace has no call on", otherPort, "the trace has no call left on this port"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Answered calls are used up, so every case needs a replay of its own.
        TraceReplay replay(session);
        // After these two, the next call due on ttyUSB0 is trace call 3, the read, and ttyUSB5 has
        // none left.
        for (const std::size_t index : {0u, 1u}) {
            TracedCall came = Asked(session[index]);
            ASSERT_EQ(replay.Answer(came), std::nullopt);
        }
        TracedCall came = test.came;
        const std::optional<std::string> report = replay.Answer(came);
        ASSERT_TRUE(report);
        // The 3 counts the calls made to this replay: the call itself carries the number 0, and in
        // the last case no recorded call exists to take a number from.
        EXPECT_NE(report->find("call 3 departs from the trace"), std::string::npos) << *report;
        // Describes test.came and not the local copy, because Answer may write to the call it
        // receives.
        EXPECT_NE(report->find("came:     " + DescribeInputs(test.came)), std::string::npos)
            << *report;
        EXPECT_NE(report->find("first difference: " + std::string(test.difference)),
                  std::string::npos)
            << *report;
    }
}

TEST(TraceReplay, AWrittenRecordThatDiffersNamesTheFirstDifferentByte) {
    const std::vector<TracedCall> session = Session();
    TraceReplay replay(session);
    for (const std::size_t index : {0u, 1u, 2u}) {
        TracedCall came = Asked(session[index]);
        ASSERT_EQ(replay.Answer(came), std::nullopt);
    }
    TracedCall write = Asked(session[3]);
    // The recorded write holds 0x22 in all 120 bytes, so this is the one byte that differs. The
    // report counts bytes from 0 and writes their values in hex.
    write.recordIn->at(17) = 0x23;
    const std::optional<std::string> report = replay.Answer(write);
    ASSERT_TRUE(report);
    EXPECT_NE(report->find("expected: trace call 4, ZQPORT_WriteDevConfig on ttyUSB0 with "
                           "lengthIn 120, recordIn 2222"),
              std::string::npos)
        << *report;
    EXPECT_NE(report->find("first difference: recordIn byte 17: 22 expected, 23 came"),
              std::string::npos)
        << *report;
}

TEST(TraceReplay, RecordedCallsThatNeverCameAreReported) {
    const std::vector<TracedCall> session = Session();
    TraceReplay replay(session);
    // The write at position 3 is held back, which leaves one of the four recorded calls open.
    for (const std::size_t index : {0u, 1u, 2u}) {
        TracedCall came = Asked(session[index]);
        ASSERT_EQ(replay.Answer(came), std::nullopt);
    }
    const std::optional<std::string> report = replay.Unanswered();
    ASSERT_TRUE(report);
    EXPECT_NE(report->find("ended after 3 calls, 1 recorded calls never came"), std::string::npos)
        << *report;
    // Besides the count, the report names the recorded call that was still due.
    EXPECT_NE(report->find("expected: trace call 4, ZQPORT_WriteDevConfig on ttyUSB0"),
              std::string::npos)
        << *report;
}

}  // namespace
}  // namespace lorvane
