// SPDX-License-Identifier: Apache-2.0
// Configuration access on one device, apart from the tree's selection: a session on the first port
// of the device that opens, in configuration mode, left and closed on every path; one read or one
// write a session; and the write that is verified by reading the record back in a second session.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/discovery/DeviceRecord.h"
#include "core/discovery/PortAccess.h"
#include "core/record/ConfigRecord.h"

namespace lorvane {

// The platform's ports and port library, and the one configuration handle that a session keeps
// open: kInvalidPortHandle whenever no session runs.
struct ConfigPort {
    PortOpener& ports;
    PortLibrary& library;
    PortHandle& handle;
};

// Opens the first port of the device that opens (a busy port is passed over: any port reaches the
// chip's configuration) and enters configuration mode. The destructor leaves configuration mode
// and closes the port.
class ConfigSession {
  public:
    ConfigSession(ConfigPort port, DeviceRecord& device);
    ~ConfigSession();
    ConfigSession(const ConfigSession&) = delete;
    ConfigSession& operator=(const ConfigSession&) = delete;

    bool IsOpen() const { return port_.handle != kInvalidPortHandle; }
    // The index of the device's port that opened; meaningful while IsOpen().
    std::size_t PortIndex() const { return portIndex_; }

    // One library read of the record (cleared first), through the QX78 pair for the octal chip's
    // full layout and the ZQPORT pair otherwise; false when the library returns 0.
    template <typename Record>
    bool Read(Record& record);
    // One library write of the record; false when the library returns 0.
    template <typename Record>
    bool Write(const Record& record);

  private:
    ConfigPort port_;
    DeviceRecord& device_;
    std::size_t portIndex_ = 0;
};

enum class VerifiedWriteOutcome {
    // Written, and the read-back record holds every verified byte as written.
    Verified,
    // No port of the device opened for the write: nothing written.
    NoPortOpens,
    WriteFailed,
    // The write succeeded but the second session could not open a port or read the record.
    VerifyNoPortOpens,
    VerifyReadFailed,
    // The chip holds other bytes than were written.
    Mismatch,
};

template <typename Record>
struct VerifiedWrite {
    VerifiedWriteOutcome outcome = VerifiedWriteOutcome::NoPortOpens;
    // What the second session read; all zero when it read nothing.
    Record readBack{};
    // Mismatch: the offset of the first verified byte that differs.
    std::size_t firstDifference = 0;
    // The port the write went through; meaningful unless NoPortOpens.
    std::size_t portIndex = 0;
};

// The bytes a write is verified on: every byte of the layout's named fields, which are the bytes
// the form sets (the full layout's bytes 12..15 and the compact layout's unnamed bytes go back as
// they were read and are not compared).
bool IsVerifiedByte(ConfigLayout layout, std::size_t offset);

// Writes the record in one session, then reads it back in a second one (open, enter, read, exit,
// close) and compares every verified byte.
template <typename Record>
VerifiedWrite<Record> WriteAndVerifyConfig(ConfigPort port, DeviceRecord& device,
                                           const Record& record);

}  // namespace lorvane
