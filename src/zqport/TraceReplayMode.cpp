// SPDX-License-Identifier: Apache-2.0
// The replay behind the exported functions (see TraceReplayMode.h).
#include "zqport/TraceReplayMode.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>

#include "core/record/ChipProperty.h"
#include "core/trace/TraceReplay.h"
#include "zqport/HandleFile.h"
#include "zqport/ReplaySystem.h"

namespace lorvane::sim {

namespace {

// The replay of this process, read from its trace at the first call. At unloading (or the end of
// the process) the calls that never came are reported.
class ReplayState {
  public:
    ~ReplayState() {
        if (replay_) {
            if (const std::optional<std::string> report = replay_->Unanswered())
                StopProcess(*report, kReplayDepartureStatus);
        }
    }

    // Answers `call`, or stops the process with the report.
    void Answer(TracedCall& call) {
        const std::lock_guard lock(mutex_);
        if (!replay_)
            Load();
        if (const std::optional<std::string> report = replay_->Answer(call))
            StopProcess(*report, kReplayDepartureStatus);
    }

  private:
    void Load() {
        const std::filesystem::path file = ReplayTraceFile().value_or(std::filesystem::path());
        std::ifstream input(file, std::ios::binary);
        std::ostringstream text;
        text << input.rdbuf();
        if (!input) {
            StopProcess("port-library replay: the trace " + file.string() + " cannot be read\n",
                        kReplayDepartureStatus);
        }
        PortTraceRead read = ReadPortTrace(text.str());
        if (!read.trace) {
            StopProcess("port-library replay: the trace " + file.string() +
                            " cannot be used: " + read.failure + "\n",
                        kReplayDepartureStatus);
        }
        replay_.emplace(std::move(read.trace->calls));
    }

    std::mutex mutex_;
    std::optional<TraceReplay> replay_;
};

ReplayState& State() {
    static ReplayState state;
    return state;
}

// The port a handle was opened on: the name of its file (a bench port file or a device node).
std::string PortOf(ZQPORT_HANDLE handle) {
    const std::optional<std::filesystem::path> file = FileBehindHandle(handle);
    if (!file)
        return std::string();
    const std::u8string name = file->filename().u8string();
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

TracedBytes BytesOf(const std::uint8_t* bytes, std::size_t size) {
    return bytes != nullptr ? TracedBytes(bytes, bytes + size) : TracedBytes();
}

// Writes the recorded bytes into a buffer of `size` bytes, never beyond it.
void CopyOut(const std::optional<TracedBytes>& bytes, std::uint8_t* buffer, std::size_t size) {
    if (bytes && buffer != nullptr)
        std::copy_n(bytes->begin(), std::min(bytes->size(), size), buffer);
}

}  // namespace

bool ReplayModeOn() {
    static const bool on = ReplayTraceFile().has_value();
    return on;
}

int ReplayCall(TracedFunction function, ZQPORT_HANDLE handle, const ReplayArguments& arguments) {
    const TracedFields& has = FieldsOf(function);
    TracedCall call;
    call.function = function;
    call.port = PortOf(handle);
    std::uint32_t length = arguments.length != nullptr ? *arguments.length : arguments.lengthValue;
    if (has.chipIn)
        call.chipIn = BytesOf(arguments.chip, kChipPropertySize);
    if (has.lengthIn)
        call.lengthIn = length;
    if (has.recordIn)
        call.recordIn = BytesOf(arguments.recordIn, length);
    State().Answer(call);
    CopyOut(call.chipOut, arguments.chip, kChipPropertySize);
    CopyOut(call.recordOut, arguments.recordOut, length);
    if (call.lengthOut && arguments.length != nullptr)
        *arguments.length = *call.lengthOut;
    return call.result;
}

}  // namespace lorvane::sim
