// SPDX-License-Identifier: Apache-2.0
// The station cycle.
//
// Order of a unit, and why: the chip is identified and read before a serial is taken, so a chip
// that cannot be worked costs no serial; the serial is taken in a committed transaction before
// the write, so no crash between write and log can hand it out twice; once taken, a serial is
// either confirmed by a PASS or spoiled, never given back.
#include "core/production/ProductionStation.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/discovery/MakerIds.h"
#include "core/discovery/UsbInstanceId.h"
#include "core/family/ChipFamily.h"
#include "core/production/GoldenProfile.h"
#include "core/record/StringBlock.h"
#include "core/text/FormattedText.h"
#include "core/text/TextNumbers.h"

namespace lorvane {

namespace {

// What tells one chip from another: its instance ID without an interface number, so that the
// ports of a chip that the enumeration lists as devices of their own (a chip reprogrammed to a
// vendor ID that is not the maker's) are one chip, worked once.
std::string ChipKeyOf(const DeviceRecord& device) {
    return WithoutInterfaceNumber(device.InstanceId());
}

template <typename Record>
std::string HexTextOf(const Record& record) {
    return HexText(record.data(), Record::kSize);
}

std::string SerialOf(const ConfigRecord& record) {
    return DecodeStringBlock(record.Field(ConfigField::Serial)).text;
}

std::string SerialOf(const CompactConfigRecord& record) {
    return DecodeCompactSerial(record).text;
}

}  // namespace

std::string InstanceIdAfterWrite(std::string_view instanceId, std::string_view oldSerial,
                                 std::uint16_t vendorId, std::uint16_t productId,
                                 std::string_view newSerial) {
    const std::optional<std::string_view> tail = UsbDeviceIdTail(instanceId);
    if (!tail || oldSerial.empty() || *tail != oldSerial)
        return {};
    return UsbDeviceInstanceId(vendorId, productId, newSerial);
}

ProductionStation::ProductionStation(const StationServices& services, Job job,
                                     StationIdentity identity)
    : services_(services),
      discovery_(services.candidates, services.ports, services.library, services.log),
      job_(std::move(job)),
      identity_(std::move(identity)) {}

StoreResult<StationStart> ProductionStation::Start(bool includePresent) {
    StoreResult<StationStart> result;
    const StoreResult<StationRun> run = services_.store.StartRun(
        StationLeaseRequest{job_.id, identity_.name, identity_.host, identity_.process,
                            identity_.operatorName, services_.clock.Now(), identity_.endedProcess},
        UnitFailureFormat(UnitFailure::StationStopped));
    if (!run.Ok()) {
        result.status = run.status;
        result.value.holderHost = run.value.holderHost;
        result.value.holderProcess = run.value.holderProcess;
        return result;
    }
    runId_ = run.value.runId;
    result.value.spoiled = run.value.spoiled;
    Rescan(includePresent);
    for (std::size_t d = 0; d < deviceCount_; ++d) {
        const DeviceRecord& device = discovery_.Devices()[d];
        result.value.present.push_back(PresentChip{std::string(device.ports[0].portName.View()),
                                                   device.chip.ChipName(),
                                                   std::string(device.InstanceId())});
    }
    return result;
}

StoreStatus ProductionStation::RenewLease() {
    return services_.store.RenewRun(runId_);
}

StoreStatus ProductionStation::Stop() {
    return services_.store.EndRun(runId_, EventOrigin{identity_.operatorName, identity_.host,
                                                      identity_.name, services_.clock.Now()});
}

void ProductionStation::OnDeviceChange(const DeviceChangeNotice& notice) {
    if (notice.broadcast.deviceType != kDeviceTypeInterface)
        return;
    if (notice.eventCode == kDeviceRemoveComplete) {
        // Forgotten at once: the next board may carry the same identity (unprogrammed chips share
        // the factory serial) and arrive before the station enumerates again.
        const std::string key = UsbDeviceIdOfInterfaceName(notice.broadcast.interfaceName);
        std::erase(known_, key);
        std::erase(expected_, key);
    }
    if (!ContainsMakerVendorId(notice.broadcast.interfaceName))
        return;
    if (notice.eventCode == kDeviceArrival) {
        rescanWanted_ = true;
        settleWanted_ = true;
    } else if (notice.eventCode == kDeviceRemoveComplete) {
        rescanWanted_ = true;
    }
}

void ProductionStation::Rescan(bool queueNew) {
    // A device whose ports are all busy during the enumeration keeps its slot's chip area: cleared
    // first, it reads as not identified instead of as the chip an earlier enumeration put there.
    for (DeviceRecord& device : discovery_.Devices())
        device.chip = ChipProperty{};
    deviceCount_ = discovery_.EnumerateDevices();
    std::vector<std::string> present;
    for (std::size_t d = 0; d < deviceCount_; ++d) {
        std::string id = ChipKeyOf(discovery_.Devices()[d]);
        const bool known = std::find(known_.begin(), known_.end(), id) != known_.end();
        const bool queued = std::find(waiting_.begin(), waiting_.end(), id) != waiting_.end();
        const auto expected = std::find(expected_.begin(), expected_.end(), id);
        if (!known && !queued && expected != expected_.end()) {
            // A chip just written, back under its new identity.
            expected_.erase(expected);
            known_.push_back(id);
        } else if (!known && !queued) {
            if (queueNew)
                waiting_.push_back(id);
            else
                known_.push_back(id);
        }
        present.push_back(std::move(id));
    }
    std::erase_if(known_, [&present](const std::string& id) {
        return std::find(present.begin(), present.end(), id) == present.end();
    });
    std::erase_if(waiting_, [&present](const std::string& id) {
        return std::find(present.begin(), present.end(), id) == present.end();
    });
}

StationStep ProductionStation::Step() {
    if (rescanWanted_) {
        if (settleWanted_)
            services_.sleeper.SleepMilliseconds(kArrivalSettleMilliseconds);
        rescanWanted_ = false;
        settleWanted_ = false;
        Rescan(true);
    }
    while (!waiting_.empty()) {
        const std::string id = waiting_.front();
        waiting_.pop_front();
        for (std::size_t d = 0; d < deviceCount_; ++d) {
            DeviceRecord& device = discovery_.Devices()[d];
            if (ChipKeyOf(device) == id) {
                // Known from now on: a chip that stays plugged is worked once.
                known_.push_back(id);
                return Produce(device);
            }
        }
    }
    return StationStep{};
}

StationStep ProductionStation::Produce(DeviceRecord& device) {
    UnitRecord unit;
    unit.jobId = job_.id;
    unit.station = identity_.name;
    unit.runId = runId_;
    unit.operatorName = identity_.operatorName;
    unit.startedAt = services_.clock.Now();
    unit.port = std::string(device.ports[0].portName.View());
    unit.instanceId = std::string(device.InstanceId());
    // The chip is the station's from identification to verification: another program's write in
    // between (lorvane-cli, the window) would be lost under the unit's or would change it unseen.
    const std::unique_ptr<DeviceLock> lock = services_.ports.LockDevice(device);
    if (!lock)
        return Fail(unit, UnitFailure::DeviceBusy);
    // Not identified by the enumeration (every port was busy): one more try.
    if (device.chip.bytes == ChipProperty{}.bytes && !discovery_.ReadChipProperty(device))
        return Fail(unit, UnitFailure::NoPortOpens);
    unit.chipType = device.chip.ChipType();
    unit.chipName = device.chip.ChipName();
    unit.firmware = device.chip.FirmwareVersion();

    if (device.chip.ConfigSupported() == 0)
        return Fail(unit, UnitFailure::NotSupported);
    if (unit.chipName != job_.plan.chipName)
        return Fail(unit, UnitFailure::WrongFamily, job_.plan.chipName.c_str());
    const std::optional<ConfigLayout> layout = ReadWriteLayout(unit.chipType);
    if (!layout)
        return Fail(unit, UnitFailure::NoLayout, static_cast<unsigned>(unit.chipType));
    if (SerialLength(job_.plan.serials) > SerialCapacity(*layout)) {
        return Fail(unit, UnitFailure::SerialDoesNotFit,
                    static_cast<unsigned>(SerialCapacity(*layout)));
    }
    if (*layout == ConfigLayout::Full)
        return ProduceWith<ConfigRecord>(device, unit);
    return ProduceWith<CompactConfigRecord>(device, unit);
}

template <typename Record>
StationStep ProductionStation::ProduceWith(DeviceRecord& device, UnitRecord& unit) {
    const ConfigPort port{services_.ports, services_.library, portHandle_};
    Record record;
    {
        ConfigSession session(port, device);
        if (!session.IsOpen())
            return Fail(unit, UnitFailure::NoPortOpens);
        unit.port = std::string(device.ports[session.PortIndex()].portName.View());
        if (!session.Read(record))
            return Fail(unit, UnitFailure::ReadFailed);
    }
    unit.recordBefore = HexTextOf(record);

    // A chip taken out and put back after its unit passed already holds the profile and its
    // serial: a second serial would leave the first orphaned in the customer's records.
    const std::string held = SerialOf(record);
    Record asProgrammed = record;
    if (!reprogram_ && !held.empty() &&
        BuildUnitRecord(job_.plan.profile, DefaultsAndFileLayout(unit.chipType), held,
                        asProgrammed) &&
        asProgrammed.bytes == record.bytes) {
        const StoreResult<bool> passed = services_.store.HoldsPassedSerial(job_.id, held);
        if (!passed.Ok()) {
            if (passed.status.problem == StoreProblem::EngineFailed) {
                std::erase(known_, ChipKeyOf(device));
                waiting_.push_front(ChipKeyOf(device));
            }
            return StationStep{StationStepKind::StoreFailed, unit, passed.status, false};
        }
        if (passed.value) {
            unit.serial = held;
            return StationStep{StationStepKind::AlreadyProgrammed, unit, {}, false};
        }
    }

    const StoreResult<std::optional<std::uint64_t>> taken = services_.store.TakeSerial(job_, unit);
    if (!taken.Ok()) {
        // Nothing was written: a chip that met an unreachable store waits for it to come back.
        if (taken.status.problem == StoreProblem::EngineFailed) {
            std::erase(known_, ChipKeyOf(device));
            waiting_.push_front(ChipKeyOf(device));
        }
        return StationStep{StationStepKind::StoreFailed, unit, taken.status, false};
    }
    if (!taken.value) {
        job_.nextNumber = job_.plan.serials.last + 1;
        return Fail(unit, UnitFailure::PlanUsedUp);
    }
    job_.nextNumber = *taken.value + 1;

    const std::string oldSerial = SerialOf(record);
    if (!BuildUnitRecord(job_.plan.profile, DefaultsAndFileLayout(unit.chipType), unit.serial,
                         record))
        return Fail(unit, UnitFailure::ProfileIncomplete);
    const VerifiedWrite<Record> written = WriteAndVerifyConfig(port, device, record);
    if (written.outcome != VerifiedWriteOutcome::NoPortOpens &&
        written.outcome != VerifiedWriteOutcome::WriteFailed) {
        std::string after =
            InstanceIdAfterWrite(unit.instanceId, oldSerial, record.Word(ConfigField::VendorId),
                                 record.Word(ConfigField::ProductId), SerialOf(record));
        if (!after.empty() && after != ChipKeyOf(device))
            expected_.push_back(std::move(after));
    }
    unit.port = std::string(device.ports[written.portIndex].portName.View());
    switch (written.outcome) {
        case VerifiedWriteOutcome::Verified:
            unit.recordAfter = HexTextOf(written.readBack);
            unit.outcome = UnitOutcome::Pass;
            return Finish(unit);
        case VerifiedWriteOutcome::NoPortOpens:
            return Fail(unit, UnitFailure::WriteNoPortOpens);
        case VerifiedWriteOutcome::WriteFailed:
            return Fail(unit, UnitFailure::WriteFailed);
        case VerifiedWriteOutcome::VerifyNoPortOpens:
            return Fail(unit, UnitFailure::VerifyNoPortOpens);
        case VerifiedWriteOutcome::VerifyReadFailed:
            return Fail(unit, UnitFailure::VerifyReadFailed);
        case VerifiedWriteOutcome::Mismatch:
            unit.recordAfter = HexTextOf(written.readBack);
            return Fail(unit, UnitFailure::VerifyMismatch,
                        static_cast<unsigned>(written.firstDifference),
                        static_cast<unsigned>(record.bytes[written.firstDifference]),
                        static_cast<unsigned>(written.readBack.bytes[written.firstDifference]));
    }
    return Fail(unit, UnitFailure::WriteFailed);
}

template <typename... Arguments>
StationStep ProductionStation::Fail(UnitRecord& unit, UnitFailure failure, Arguments... arguments) {
    unit.outcome = UnitOutcome::Fail;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    unit.reason = FormattedText(UnitFailureFormat(failure), arguments...);
#pragma GCC diagnostic pop
    return Finish(unit);
}

StationStep ProductionStation::Finish(UnitRecord& unit) {
    unit.endedAt = services_.clock.Now();
    const StoreStatus recorded = services_.store.RecordUnit(unit);
    if (!recorded.Ok())
        return StationStep{StationStepKind::StoreFailed, unit, recorded, true};
    if (unit.outcome == UnitOutcome::Pass)
        ++counts_.passed;
    else
        ++counts_.failed;
    return StationStep{StationStepKind::Unit, unit, recorded, false};
}

}  // namespace lorvane
