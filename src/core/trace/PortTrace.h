// SPDX-License-Identifier: Apache-2.0
// A port-library trace: what passed through the seven functions, one JSON object a line. The first
// line of each recording is a header:
//   {"trace":"lorvane port library","format":1,"version":"1.1","platform":"linux-x86_64",
//    "library":"libzqport.so","librarySize":14320,"librarySha256":"9F86…"}
// and every call follows as one line, its inputs, its outputs, its result and how long it took:
//   {"call":3,"function":"ZQPORT_ReadDevConfig","port":"ttyUSB0","lengthIn":120,
//    "lengthOut":120,"recordOut":"0A00…","result":1,"microseconds":412}
// Byte areas (the chip property area, the configuration record) are uppercase hexadecimal, two
// digits a byte. Which fields a call carries is fixed by its function (TracedFields).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

enum class TracedFunction {
    GetChipProperty,
    EnterConfigMode,
    ReadDevConfig,
    WriteDevConfig,
    Qx78ReadDevConfig,
    Qx78WriteDevConfig,
    ExitConfigMode,
};

// The arguments and answers a function has, beside its port and result.
struct TracedFields {
    TracedFunction function;
    std::string_view name;  // the exported name
    bool chipIn;            // the chip property area passed in
    bool chipOut;           // the area as the call left it
    bool lengthIn;          // the length passed (by value or in the length's place)
    bool lengthOut;         // the length as the call left it
    bool recordIn;          // the record written
    bool recordOut;         // the record as the call left the buffer
};

inline constexpr TracedFields kTracedFunctions[] = {
    {TracedFunction::GetChipProperty, "ZQPORT_GetChipProperty", false, true, false, false, false,
     false},
    {TracedFunction::EnterConfigMode, "ZQPORT_EnterConfigMode", false, false, false, false, false,
     false},
    {TracedFunction::ReadDevConfig, "ZQPORT_ReadDevConfig", false, false, true, true, false, true},
    {TracedFunction::WriteDevConfig, "ZQPORT_WriteDevConfig", false, false, true, false, true,
     false},
    {TracedFunction::Qx78ReadDevConfig, "QX78_ReadDevConfig", true, true, true, true, false, true},
    {TracedFunction::Qx78WriteDevConfig, "QX78_WriteDevConfig", true, true, true, false, true,
     false},
    {TracedFunction::ExitConfigMode, "ZQPORT_ExitConfigMode", false, false, false, false, false,
     false},
};

// The table lists the functions in the order of TracedFunction, so a function's row is its index.
consteval bool TracedFunctionsInOrder() {
    for (std::size_t i = 0; i < std::size(kTracedFunctions); ++i) {
        if (static_cast<std::size_t>(kTracedFunctions[i].function) != i)
            return false;
    }
    return true;
}
static_assert(TracedFunctionsInOrder());

const TracedFields& FieldsOf(TracedFunction function);

using TracedBytes = std::vector<std::uint8_t>;

// One call. Only the fields its function has (TracedFields) are set.
struct TracedCall {
    std::uint64_t number = 0;  // 1 for the first call of a recording
    TracedFunction function = TracedFunction::GetChipProperty;
    std::string port;  // the port name the handle was opened on; empty when it is not known
    std::optional<TracedBytes> chipIn;
    std::optional<std::uint32_t> lengthIn;
    std::optional<TracedBytes> recordIn;
    std::optional<TracedBytes> chipOut;
    std::optional<std::uint32_t> lengthOut;
    std::optional<TracedBytes> recordOut;
    int result = 0;
    std::uint64_t microseconds = 0;
};

struct TraceHeader {
    std::string version;   // the program's
    std::string platform;  // "linux-x86_64", "windows-x64", "windows-x86"
    std::string library;   // the library's file name, without its folder
    std::uint64_t librarySize = 0;
    std::string librarySha256;  // uppercase hexadecimal
};

// One line each, without the line end.
std::string FormatTraceHeader(const TraceHeader& header);
std::string FormatTracedCall(const TracedCall& call);

// A whole trace file's text: its headers (one a recording) and its calls in file order.
struct PortTrace {
    std::vector<TraceHeader> headers;
    std::vector<TracedCall> calls;
};

// The trace, or why it cannot be read (with the line number). Blank lines are allowed; a line that
// is neither a header nor a call of a known function with its fields is refused, as is a trace
// without a header before its first call.
struct PortTraceRead {
    std::optional<PortTrace> trace;
    std::string failure;
};
PortTraceRead ReadPortTrace(std::string_view text);

// The inputs of a call, as a sentence for a report: "ZQPORT_WriteDevConfig on ttyUSB0 with
// lengthIn 120, recordIn 0A00…".
std::string DescribeInputs(const TracedCall& call);

}  // namespace lorvane
