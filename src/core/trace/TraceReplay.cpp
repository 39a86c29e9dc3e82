// SPDX-License-Identifier: Apache-2.0
// Matching the calls that come against the trace (see TraceReplay.h).
#include "core/trace/TraceReplay.h"

#include "core/text/TextNumbers.h"

namespace lorvane {

namespace {

// Holds incoming calls against the recorded ones and either fills in the recorded outputs or
// describes the departure as text. Answer picks the earliest unanswered record on the call's port,
// FirstDifference compares the inputs, and Report puts the outcome into words. A matched record is
// marked in answered_, which Unanswered scans once the session is over. Answer changes answered_
// and came_ without a lock of its own, so calls on one object must not overlap.
std::string ByteText(std::uint8_t byte) {
    return HexText(&byte, 1);
}

// Where two byte areas first differ, as "chipIn byte 16: 41 expected, 42 came".
std::optional<std::string> BytesDiffer(const char* name, const std::optional<TracedBytes>& expected,
                                       const std::optional<TracedBytes>& came) {
    if (expected == came)
        return std::nullopt;
    // An absent area is compared as an empty one: the loop then has nothing to compare, and the
    // report gives 0 bytes for that side.
    const TracedBytes none;
    const TracedBytes& a = expected ? *expected : none;
    const TracedBytes& b = came ? *came : none;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            return std::string(name) + " byte " + std::to_string(i) + ": " + ByteText(a[i]) +
                   " expected, " + ByteText(b[i]) + " came";
        }
    }
    // Reached when the shared leading bytes are equal, as with 4 bytes expected and 6 came, so the
    // sizes are what is reported.
    return std::string(name) + ": " + std::to_string(a.size()) + " bytes expected, " +
           std::to_string(b.size()) + " came";
}

// The first input in which `came` differs from `expected`; empty when they agree.
std::optional<std::string> FirstDifference(const TracedCall& expected, const TracedCall& came) {
    // The port is not compared, because Answer has already selected the record by it. The length
    // goes before the byte areas, so a changed length is named as such and not as a differing byte
    // count.
    if (expected.function != came.function) {
        return "function: " + std::string(FieldsOf(expected.function).name) + " expected, " +
               std::string(FieldsOf(came.function).name) + " came";
    }
    if (expected.lengthIn != came.lengthIn) {
        return "lengthIn: " + std::to_string(expected.lengthIn.value_or(0)) + " expected, " +
               std::to_string(came.lengthIn.value_or(0)) + " came";
    }
    if (auto chip = BytesDiffer("chipIn", expected.chipIn, came.chipIn))
        return chip;
    return BytesDiffer("recordIn", expected.recordIn, came.recordIn);
}

// `came` is the position of the call in this session; the number in the trace, which can differ
// when ports interleave otherwise, is part of `expected`.
std::string Report(std::uint64_t came, const std::string& expected, const TracedCall& call,
                   const std::string& difference) {
    return "port-library replay: call " + std::to_string(came) + " departs from the trace\n" +
           "  expected: " + expected + "\n" + "  came:     " + DescribeInputs(call) + "\n" +
           "  first difference: " + difference + "\n";
}

}  // namespace

// answered_ takes its size from the member calls_, since the parameter has been moved from by
// then. This needs calls_ to stay declared before answered_.
TraceReplay::TraceReplay(std::vector<TracedCall> calls)
    : calls_(std::move(calls)), answered_(calls_.size(), false) {}

std::optional<std::string> TraceReplay::Answer(TracedCall& came) {
    // Counted before matching, so reports number calls from 1 and the total in Unanswered includes
    // calls that departed.
    ++came_;
    std::size_t next = 0;
    // Every search starts at the front because ports advance independently. With records on ports
    // A, B, A and the first one answered, a call on A passes index 0 and index 1 and stops at 2.
    while (next < calls_.size() && (answered_[next] || calls_[next].port != came.port))
        ++next;
    if (next == calls_.size()) {
        return Report(came_, "no further call on " + came.port, came,
                      "the trace has no call left on this port");
    }
    const TracedCall& expected = calls_[next];
    // On a difference the record stays unanswered and the outputs in `came` stay untouched, so the
    // next call on this port is held against the same record.
    if (const std::optional<std::string> difference = FirstDifference(expected, came)) {
        return Report(
            came_,
            "trace call " + std::to_string(expected.number) + ", " + DescribeInputs(expected), came,
            *difference);
    }
    answered_[next] = true;
    came.chipOut = expected.chipOut;
    came.lengthOut = expected.lengthOut;
    came.recordOut = expected.recordOut;
    came.result = expected.result;
    return std::nullopt;
}

std::optional<std::string> TraceReplay::Unanswered() const {
    std::size_t left = 0;
    const TracedCall* first = nullptr;
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (!answered_[i]) {
            ++left;
            // Keeps the earliest unanswered record in trace order. It stays null when all were
            // answered or the trace was empty, which is how the check after the loop tells that
            // there is nothing to report.
            if (first == nullptr)
                first = &calls_[i];
        }
    }
    if (first == nullptr)
        return std::nullopt;
    return "port-library replay: the session ended after " + std::to_string(came_) + " calls, " +
           std::to_string(left) + " recorded calls never came\n" + "  expected: trace call " +
           std::to_string(first->number) + ", " + DescribeInputs(*first) + "\n";
}

}  // namespace lorvane
