// SPDX-License-Identifier: Apache-2.0
// Recording a trace: a port opener and a port library that pass every call through unchanged and
// write each library call, with the name of the port its handle was opened on, as one line of the
// trace (PortTrace.h). The opener tells the library the port names; nothing else is recorded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/discovery/PortAccess.h"
#include "core/trace/PortTrace.h"

namespace lorvane {

// Where the trace's lines go, one at a time and each whole.
class TraceSink {
  public:
    virtual ~TraceSink() = default;
    virtual void WriteLine(std::string_view line) = 0;
};

// Numbers the calls and hands the lines to the sink, one writer at a time: station workers call
// the library from several threads.
class TraceRecorder {
  public:
    explicit TraceRecorder(std::unique_ptr<TraceSink> sink) : sink_(std::move(sink)) {}
    // Starts a recording: the header line, and the calls numbered from 1 again.
    void Header(const TraceHeader& header);
    void Call(TracedCall call);

  private:
    std::mutex mutex_;
    std::unique_ptr<TraceSink> sink_;
    std::uint64_t calls_ = 0;
};

// The port names of the open handles, as the opener saw them opened.
class PortNames {
  public:
    void Opened(PortHandle handle, std::string_view portName);
    void Closed(PortHandle handle);
    // Empty for a handle that is not open.
    std::string NameOf(PortHandle handle) const;

  private:
    mutable std::mutex mutex_;
    std::map<PortHandle, std::string> names_;
};

class TracingPortOpener final : public PortOpener {
  public:
    TracingPortOpener(PortOpener& ports, PortNames& names) : ports_(ports), names_(names) {}

    PortHandle OpenPort(std::string_view portName) override;
    void ClosePort(PortHandle handle) override;
    std::optional<PortHolder> HolderOf(std::string_view portName) override {
        return ports_.HolderOf(portName);
    }
    std::unique_ptr<DeviceLock> LockDevice(const DeviceRecord& device) override {
        return ports_.LockDevice(device);
    }

  private:
    PortOpener& ports_;
    PortNames& names_;
};

class TracingPortLibrary final : public PortLibrary {
  public:
    TracingPortLibrary(std::unique_ptr<PortLibrary> library, const PortNames& names,
                       TraceRecorder& recorder)
        : library_(std::move(library)), names_(names), recorder_(recorder) {}

    int ZQPORT_GetChipProperty(PortHandle handle, ChipProperty& chip) override;
    int ZQPORT_EnterConfigMode(PortHandle handle) override;
    int ZQPORT_ReadDevConfig(PortHandle handle, std::uint32_t& length,
                             std::uint8_t* record) override;
    int ZQPORT_WriteDevConfig(PortHandle handle, std::uint32_t length,
                              const std::uint8_t* record) override;
    int QX78_ReadDevConfig(PortHandle handle, ChipProperty& chip, std::uint32_t& length,
                           std::uint8_t* record) override;
    int QX78_WriteDevConfig(PortHandle handle, ChipProperty& chip, std::uint32_t length,
                            const std::uint8_t* record) override;
    int ZQPORT_ExitConfigMode(PortHandle handle) override;

  private:
    TracedCall Begin(TracedFunction function, PortHandle handle) const;
    // Makes the call, timing it, and records it once `after` has added the outputs.
    template <typename Invoke, typename After>
    int Record(TracedCall call, Invoke invoke, After after);

    std::unique_ptr<PortLibrary> library_;
    const PortNames& names_;
    TraceRecorder& recorder_;
};

}  // namespace lorvane
