// SPDX-License-Identifier: Apache-2.0
// The recording opener and library (see TracingPortLibrary.h).
#include "core/trace/TracingPortLibrary.h"

#include <chrono>

namespace lorvane {

namespace {

// Passes port calls on to the wrapped opener and library and records the library calls on the way.
// The opener notes each handle's port name in PortNames; a library method starts a TracedCall
// through Begin, copies the inputs, and lets Record make the call, collect the outputs and give
// the result to TraceRecorder. PortNames and TraceRecorder each guard their state with their own
// mutex and are held by reference, so they must outlive the opener and library using them. A null
// record pointer is recorded as an empty byte area, whatever its length.
TracedBytes BytesOf(const std::uint8_t* bytes, std::size_t size) {
    return bytes != nullptr ? TracedBytes(bytes, bytes + size) : TracedBytes();
}

TracedBytes BytesOf(const ChipProperty& chip) {
    return TracedBytes(chip.bytes.begin(), chip.bytes.end());
}

}  // namespace

void TraceRecorder::Header(const TraceHeader& header) {
    // The reset and the header line share one lock, so no call can be numbered or written between
    // them.
    const std::lock_guard lock(mutex_);
    calls_ = 0;
    sink_->WriteLine(FormatTraceHeader(header));
}

void TraceRecorder::Call(TracedCall call) {
    const std::lock_guard lock(mutex_);
    // Numbering and writing happen under the same lock, so the lines reach the sink in number
    // order. Record comes here after the library has returned, so numbers follow the order of
    // completion: a slow call begun first can get the higher number.
    call.number = ++calls_;
    sink_->WriteLine(FormatTracedCall(call));
}

void PortNames::Opened(PortHandle handle, std::string_view portName) {
    const std::lock_guard lock(mutex_);
    // Assignment, not insertion, so a handle value seen again takes the new name.
    names_[handle] = std::string(portName);
}

void PortNames::Closed(PortHandle handle) {
    const std::lock_guard lock(mutex_);
    names_.erase(handle);
}

// Returns a copy, made under the lock, so the name stays valid when another thread closes the
// handle.
std::string PortNames::NameOf(PortHandle handle) const {
    const std::lock_guard lock(mutex_);
    const auto found = names_.find(handle);
    return found != names_.end() ? found->second : std::string();
}

PortHandle TracingPortOpener::OpenPort(std::string_view portName) {
    const PortHandle handle = ports_.OpenPort(portName);
    // A failed open has no handle of its own, so nothing is noted for it.
    if (handle != kInvalidPortHandle)
        names_.Opened(handle, portName);
    return handle;
}

void TracingPortOpener::ClosePort(PortHandle handle) {
    // Forgotten first: once closed, the handle's value may be handed out again for another port.
    names_.Closed(handle);
    ports_.ClosePort(handle);
}

// The name is looked up before the library is called, so a later close does not change what is
// recorded. A handle not noted as open gives an empty port name.
TracedCall TracingPortLibrary::Begin(TracedFunction function, PortHandle handle) const {
    TracedCall call;
    call.function = function;
    call.port = names_.NameOf(handle);
    return call;
}

// `invoke` makes the real call and returns its status; `after` copies the outputs, whatever that
// status is. If `invoke` throws, the exception passes through and no line is written.
template <typename Invoke, typename After>
int TracingPortLibrary::Record(TracedCall call, Invoke invoke, After after) {
    const auto start = std::chrono::steady_clock::now();
    call.result = invoke();
    // Taken before `after` and the recorder run, so copying outputs and waiting for the recorder's
    // lock do not count as call time.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    call.microseconds = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
    after(call);
    // Saved first, because the next line moves `call` away.
    const int result = call.result;
    recorder_.Call(std::move(call));
    return result;
}

// The chip is recorded as an output only; what it held before the call is not kept.
int TracingPortLibrary::ZQPORT_GetChipProperty(PortHandle handle, ChipProperty& chip) {
    return Record(
        Begin(TracedFunction::GetChipProperty, handle),
        [&] { return library_->ZQPORT_GetChipProperty(handle, chip); },
        [&](TracedCall& call) { call.chipOut = BytesOf(chip); });
}

int TracingPortLibrary::ZQPORT_EnterConfigMode(PortHandle handle) {
    return Record(
        Begin(TracedFunction::EnterConfigMode, handle),
        [&] { return library_->ZQPORT_EnterConfigMode(handle); }, [](TracedCall&) {});
}

int TracingPortLibrary::ZQPORT_ReadDevConfig(PortHandle handle, std::uint32_t& length,
                                             std::uint8_t* record) {
    TracedCall call = Begin(TracedFunction::ReadDevConfig, handle);
    call.lengthIn = length;
    // The library can change `length` through the reference, so the size on entry is kept for
    // copying the buffer. With 256 passed in and 40 set by the library, lengthOut is 40 and
    // recordOut still holds 256 bytes. `record`, unless null, must therefore have room for the
    // full length passed in.
    const std::uint32_t size = length;
    return Record(
        std::move(call), [&] { return library_->ZQPORT_ReadDevConfig(handle, length, record); },
        [&](TracedCall& done) {
            done.lengthOut = length;
            done.recordOut = BytesOf(record, size);
        });
}

int TracingPortLibrary::ZQPORT_WriteDevConfig(PortHandle handle, std::uint32_t length,
                                              const std::uint8_t* record) {
    TracedCall call = Begin(TracedFunction::WriteDevConfig, handle);
    call.lengthIn = length;
    call.recordIn = BytesOf(record, length);
    return Record(
        std::move(call), [&] { return library_->ZQPORT_WriteDevConfig(handle, length, record); },
        [](TracedCall&) {});
}

int TracingPortLibrary::QX78_ReadDevConfig(PortHandle handle, ChipProperty& chip,
                                           std::uint32_t& length, std::uint8_t* record) {
    TracedCall call = Begin(TracedFunction::Qx78ReadDevConfig, handle);
    // The chip goes in and comes out through the same object, so it has to be copied here, before
    // the call can overwrite it, and again afterwards as chipOut.
    call.chipIn = BytesOf(chip);
    call.lengthIn = length;
    const std::uint32_t size = length;
    return Record(
        std::move(call), [&] { return library_->QX78_ReadDevConfig(handle, chip, length, record); },
        [&](TracedCall& done) {
            done.chipOut = BytesOf(chip);
            done.lengthOut = length;
            done.recordOut = BytesOf(record, size);
        });
}

int TracingPortLibrary::QX78_WriteDevConfig(PortHandle handle, ChipProperty& chip,
                                            std::uint32_t length, const std::uint8_t* record) {
    TracedCall call = Begin(TracedFunction::Qx78WriteDevConfig, handle);
    call.chipIn = BytesOf(chip);
    call.lengthIn = length;
    call.recordIn = BytesOf(record, length);
    // The chip is not const here either, so its state after the call is recorded although the
    // command writes to the device.
    return Record(
        std::move(call),
        [&] { return library_->QX78_WriteDevConfig(handle, chip, length, record); },
        [&](TracedCall& done) { done.chipOut = BytesOf(chip); });
}

int TracingPortLibrary::ZQPORT_ExitConfigMode(PortHandle handle) {
    return Record(
        Begin(TracedFunction::ExitConfigMode, handle),
        [&] { return library_->ZQPORT_ExitConfigMode(handle); }, [](TracedCall&) {});
}

}  // namespace lorvane
