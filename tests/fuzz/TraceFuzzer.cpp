// SPDX-License-Identifier: Apache-2.0
// The trace reader on arbitrary text (a trace comes from a user's machine): what it accepts
// writes out and reads back as the same calls, and a replay of the trace's own calls, in order,
// answers each one and leaves none unanswered.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "core/trace/PortTrace.h"
#include "core/trace/TraceReplay.h"

namespace {

using namespace lorvane;
using fuzz::Require;

bool SameCall(const TracedCall& a, const TracedCall& b) {
    return a.number == b.number && a.function == b.function && a.port == b.port &&
           a.chipIn == b.chipIn && a.lengthIn == b.lengthIn && a.recordIn == b.recordIn &&
           a.chipOut == b.chipOut && a.lengthOut == b.lengthOut && a.recordOut == b.recordOut &&
           a.result == b.result && a.microseconds == b.microseconds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzInput input(data, size);
    const PortTraceRead read = ReadPortTrace(input.Content());
    Require(read.trace.has_value() == read.failure.empty());
    if (!read.trace)
        return 0;

    std::string written;
    for (const TraceHeader& header : read.trace->headers)
        written += FormatTraceHeader(header) + "\n";
    for (const TracedCall& call : read.trace->calls)
        written += FormatTracedCall(call) + "\n";
    const PortTraceRead again = ReadPortTrace(written);
    Require(again.trace.has_value());
    Require(again.trace->calls.size() == read.trace->calls.size());
    for (std::size_t i = 0; i < read.trace->calls.size(); ++i)
        Require(SameCall(again.trace->calls[i], read.trace->calls[i]));

    TraceReplay replay(read.trace->calls);
    for (const TracedCall& recorded : read.trace->calls) {
        TracedCall came;
        came.function = recorded.function;
        came.port = recorded.port;
        came.chipIn = recorded.chipIn;
        came.lengthIn = recorded.lengthIn;
        came.recordIn = recorded.recordIn;
        Require(!replay.Answer(came).has_value());
        Require(came.result == recorded.result && came.recordOut == recorded.recordOut);
    }
    Require(!replay.Unanswered().has_value());
    return 0;
}
