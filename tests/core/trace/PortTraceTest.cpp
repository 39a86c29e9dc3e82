// SPDX-License-Identifier: Apache-2.0
// The trace's lines: what is written reads back the same, and a damaged trace is refused with the
// line that is wrong.
#include "core/trace/PortTrace.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

// Builds headers and calls by hand, turns them into lines with FormatTraceHeader and
// FormatTracedCall, and gives the joined text to ReadPortTrace. A sound text must come back with
// the same fields. A damaged one must give no trace and a failure that says what is wrong. The
// call built here serves both tests: it is the second call of the round trip and the well-formed
// line placed in some of the damaged texts.
TracedCall QxWrite() {
    TracedCall call;
    call.number = 2;
    call.function = TracedFunction::Qx78WriteDevConfig;
    call.port = "COM\"7\\\x01";  // quote, backslash and a control character survive
    call.chipIn = TracedBytes{0xE1, 0x51, 0x00};
    // The last byte differs from chipIn's, so a trace that mixed up the two directions would not
    // pass.
    call.chipOut = TracedBytes{0xE1, 0x51, 0xFF};
    call.lengthIn = 120;
    call.recordIn = TracedBytes(120, 0xA5);
    call.result = -3;
    // This is 2^64 - 1, so reading the number through a signed 64-bit type or a double would not
    // give it back.
    call.microseconds = 18446744073709551615u;  // above the signed range
    return call;
}

TEST(PortTrace, WrittenLinesReadBackAsTheyWere) {
    // The library size is above 2^63 and no multiple of 2048, the step between doubles of that
    // size, so it comes back exact only if it is read as an unsigned 64-bit integer.
    const TraceHeader header{"1.1", "windows-x86", "ZQPORT.dll", 16397105843297464336u, "AB12"};
    TracedCall read;
    read.number = 1;
    read.function = TracedFunction::ReadDevConfig;
    read.port = "ttyUSB0";
    read.lengthIn = 64;
    // Differs from lengthIn (64), so swapped length fields would show.
    read.lengthOut = 60;
    read.recordOut = TracedBytes(64, 0x0F);
    read.result = 1;

    // The formatters return lines without an end, so the test adds them: one "\n", one "\r\n" and
    // an empty line, which the reader must take in its stride.
    const std::string text = FormatTraceHeader(header) + "\n" + FormatTracedCall(read) + "\r\n\n" +
                             FormatTracedCall(QxWrite()) + "\n";
    const PortTraceRead parsed = ReadPortTrace(text);
    ASSERT_TRUE(parsed.trace) << parsed.failure;
    ASSERT_EQ(parsed.trace->headers.size(), 1u);
    EXPECT_EQ(parsed.trace->headers[0].platform, "windows-x86");
    EXPECT_EQ(parsed.trace->headers[0].librarySize, 16397105843297464336u);
    EXPECT_EQ(parsed.trace->headers[0].librarySha256, "AB12");
    ASSERT_EQ(parsed.trace->calls.size(), 2u);

    const TracedCall& first = parsed.trace->calls[0];
    EXPECT_EQ(first.function, TracedFunction::ReadDevConfig);
    EXPECT_EQ(first.lengthIn, 64u);
    EXPECT_EQ(first.lengthOut, 60u);
    EXPECT_EQ(first.recordOut, TracedBytes(64, 0x0F));
    // An input or output the call does not have must come back as absent, not as an empty run of
    // bytes.
    EXPECT_FALSE(first.recordIn);
    EXPECT_FALSE(first.chipOut);

    const TracedCall& second = parsed.trace->calls[1];
    const TracedCall expected = QxWrite();
    EXPECT_EQ(second.port, expected.port);
    EXPECT_EQ(second.chipIn, expected.chipIn);
    EXPECT_EQ(second.chipOut, expected.chipOut);
    EXPECT_EQ(second.recordIn, expected.recordIn);
    EXPECT_EQ(second.result, -3);
    EXPECT_EQ(second.microseconds, 18446744073709551615u);
}

TEST(PortTrace, ADamagedTraceIsRefusedWithItsLine) {
    const std::string header = FormatTraceHeader({"1.1", "linux-x86_64", "libzqport.so", 1, "00"});
    const std::string call = FormatTracedCall(QxWrite());
    struct Case {
        const char* what;
        std::string text;
        const char* failure;
    };
    const Case cases[] = {
        {"no header", "", "the trace has no header"},
        {"a call first", call + "\n" + header, "line 1: a call before the trace's header"},
        {"not JSON", header + "\n{\"call\":1,", "line 2: not a JSON object"},
        {"text after the object", header + "\n" + call + "x", "line 2: not a JSON object"},
        {"another program's JSON", "{\"trace\":\"other\"}",
         "line 1: this is no port-library trace"},
        {"a later format", "{\"trace\":\"lorvane port library\",\"format\":2}",
         "line 1: the trace's format is not 1"},
        {"unknown function",
         header + "\n{\"call\":1,\"function\":\"ZQPORT_Reset\",\"port\":\"a\",\"result\":1}",
         "line 2: unknown function \"ZQPORT_Reset\""},
        {"a field missing",
         header + "\n{\"call\":1,\"function\":\"ZQPORT_GetChipProperty\",\"port\":\"a\","
                  "\"result\":1,\"microseconds\":5}",
         "line 2: the field \"chipOut\" is missing or malformed"},
        {"bytes that are no hex",
         header + "\n{\"call\":1,\"function\":\"ZQPORT_GetChipProperty\",\"port\":\"a\","
                  "\"chipOut\":\"0G\",\"result\":1,\"microseconds\":5}",
         "line 2: the field \"chipOut\" is missing or malformed"},
        {"a length out of range",
         header + "\n{\"call\":1,\"function\":\"ZQPORT_WriteDevConfig\",\"port\":\"a\","
                  "\"lengthIn\":4294967296,\"recordIn\":\"\",\"result\":1,\"microseconds\":5}",
         "line 2: the field \"lengthIn\" is missing or malformed"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const PortTraceRead parsed = ReadPortTrace(test.text);
        EXPECT_FALSE(parsed.trace);
        // Compares just the start of the failure, as many characters as the expected text has, so
        // the reader may add details after it. A shorter failure still does not match.
        EXPECT_EQ(parsed.failure.substr(0, std::string_view(test.failure).size()), test.failure)
            << parsed.failure;
    }
}

}  // namespace
}  // namespace lorvane
