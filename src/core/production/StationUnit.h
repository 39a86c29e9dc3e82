// SPDX-License-Identifier: Apache-2.0
// One production unit on one chip: identify it, read it, take the next serial from the job store
// in a committed transaction, write the golden profile with that serial, verify it by reading it
// back, and log the unit. A unit works on copies (the chip's device record, the job) and opens its
// own port handle, so that units on different chips run at once on workers of their own; the store
// given must take calls from several workers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/discovery/DeviceRecord.h"
#include "core/discovery/PortAccess.h"
#include "core/production/ProductionStore.h"
#include "core/production/StationClock.h"

namespace lorvane {

struct UnitServices {
    PortOpener& ports;
    PortLibrary& library;
    ProductionStore& store;
    StationClock& clock;
};

// Whose unit it is: the station's name, the run (lease) that takes its serial, the operator.
struct UnitOwner {
    std::string station;
    std::int64_t runId = 0;
    std::string operatorName;
};

// What the scheduler hands a worker: copies of all a unit needs.
struct UnitAssignment {
    Job job;
    UnitOwner owner;
    DeviceRecord device;
    // Program a chip that already holds the golden profile with a passed serial of the job again,
    // with a new serial (--reprogram).
    bool reprogram = false;
    // Check the chip against the golden profile and the store instead of programming it: no
    // write, no serial; the check is logged as CHECK-PASS or CHECK-FAIL (--verify-only).
    bool verifyOnly = false;
};

enum class UnitEnd {
    // The unit was logged (PASS or FAIL).
    Logged,
    // The chip already holds the golden profile with a serial of the job that passed: it gets no
    // second serial, and nothing is logged (`unit` names the chip and, in `serial`, what it holds).
    AlreadyProgrammed,
    // The store failed or refused (the job was closed, the connection lost): the station must
    // stop. A unit whose serial was taken stays unconfirmed and is spoiled at the next start.
    StoreFailed,
};

struct UnitResult {
    UnitEnd end = UnitEnd::Logged;
    UnitRecord unit;
    StoreStatus status;
    // The chip's key (its instance ID without an interface number) when it was handed out.
    std::string chipKey;
    // The key the chip will have when it enumerates again under the identity just written; empty
    // when it keeps its key or nothing was written.
    std::string keyAfterWrite;
    // The job's next number as the serial's transaction left it; empty when no serial was asked.
    std::optional<std::uint64_t> nextNumber;
    // StoreFailed after the unit ended (verified, or failed with its reason): only its log is
    // missing, and `unit` is what is to be logged.
    bool logPending = false;
    // StoreFailed for an unreachable store before anything was written: the chip is to be worked
    // when the store is back.
    bool workAgain = false;
};

// Told once the unit has taken its serial, before the write: the unit's serial and port are set,
// and the key the chip will come back with.
using SerialTaken = std::function<void(const UnitResult&)>;

UnitResult ProduceUnit(const UnitServices& services, const UnitAssignment& assignment,
                       const SerialTaken& serialTaken = {});

// What tells one chip from another: its instance ID without an interface number, so that the
// ports of a chip that the enumeration lists as devices of their own (a chip reprogrammed to a
// vendor ID that is not the maker's) are one chip, worked once.
std::string ChipKeyOf(const DeviceRecord& device);

// The instance ID a chip of `instanceId` (USB\VID_xxxx&PID_xxxx\<serial>) has when it enumerates
// again with the vendor ID, product ID and serial just written: its USB serial number is its
// serial string. Empty unless the ID's tail is the old serial: a tail that names the bus path would
// be the next board's in the same socket too, and an interface's or a port's own ID has another
// form.
std::string InstanceIdAfterWrite(std::string_view instanceId, std::string_view oldSerial,
                                 std::uint16_t vendorId, std::uint16_t productId,
                                 std::string_view newSerial);

}  // namespace lorvane
