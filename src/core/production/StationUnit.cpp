// SPDX-License-Identifier: Apache-2.0
// The unit's order, and why: the chip is identified and read before a serial is taken, so a chip
// that cannot be worked costs no serial; the serial is taken in a committed transaction before
// the write, so no crash between write and log can hand it out twice; once taken, a serial is
// either confirmed by a PASS or spoiled, never given back.
#include "core/production/StationUnit.h"

#include <memory>
#include <utility>

#include "core/commands/ConfigAccess.h"
#include "core/discovery/DeviceDiscovery.h"
#include "core/discovery/UsbInstanceId.h"
#include "core/family/ChipFamily.h"
#include "core/production/GoldenProfile.h"
#include "core/production/UnitReasons.h"
#include "core/record/StringBlock.h"
#include "core/text/FormattedText.h"
#include "core/text/TextNumbers.h"

namespace lorvane {

namespace {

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

std::string HexByte(unsigned value) {
    return FormattedText("%02X", value);
}

// One unit's work on its own copies; the members are what the unit has found out so far.
class Unit {
  public:
    Unit(const UnitServices& services, const UnitAssignment& assignment,
         const SerialTaken& serialTaken)
        : services_(services),
          job_(assignment.job),
          device_(assignment.device),
          reprogram_(assignment.reprogram),
          verifyOnly_(assignment.verifyOnly),
          serialTaken_(serialTaken) {
        result_.chipKey = ChipKeyOf(device_);
        UnitRecord& unit = result_.unit;
        unit.jobId = job_.id;
        unit.station = assignment.owner.station;
        unit.runId = assignment.owner.runId;
        unit.operatorName = assignment.owner.operatorName;
        unit.startedAt = services_.clock.Now();
        unit.port = std::string(device_.ports[0].portName.View());
        unit.instanceId = std::string(device_.InstanceId());
    }

    UnitResult Run() {
        // The chip is the unit's from identification to verification: another command's write in
        // between (lorvane-cli, the window) would be lost under the unit's or would change it
        // unseen.
        const std::unique_ptr<DeviceLock> lock = services_.ports.LockDevice(device_);
        if (!lock)
            return Fail(UnitFailure::DeviceBusy);
        if (!IdentifyChip(services_.ports, services_.library, device_))
            return Fail(UnitFailure::NoPortOpens);
        UnitRecord& unit = result_.unit;
        unit.chipType = device_.chip.ChipType();
        unit.chipName = device_.chip.ChipName();
        unit.firmware = device_.chip.FirmwareVersion();

        if (device_.chip.ConfigSupported() == 0)
            return Fail(UnitFailure::NotSupported);
        if (unit.chipName != job_.plan.chipName)
            return Fail(UnitFailure::WrongFamily, {job_.plan.chipName});
        const std::optional<ConfigLayout> layout = ReadWriteLayout(unit.chipType);
        if (!layout)
            return Fail(UnitFailure::NoLayout, {FormattedText("0x%02X", unit.chipType)});
        if (SerialLength(job_.plan.serials) > SerialCapacity(*layout))
            return Fail(UnitFailure::SerialDoesNotFit, {std::to_string(SerialCapacity(*layout))});
        if (*layout == ConfigLayout::Full)
            return ProduceWith<ConfigRecord>();
        return ProduceWith<CompactConfigRecord>();
    }

  private:
    template <typename Record>
    UnitResult ProduceWith() {
        UnitRecord& unit = result_.unit;
        PortHandle handle = kInvalidPortHandle;
        const ConfigPort port{services_.ports, services_.library, handle};
        Record record;
        {
            ConfigSession session(port, device_);
            if (!session.IsOpen())
                return Fail(UnitFailure::NoPortOpens);
            unit.port = std::string(device_.ports[session.PortIndex()].portName.View());
            if (!session.Read(record))
                return Fail(UnitFailure::ReadFailed);
        }
        unit.recordBefore = HexTextOf(record);
        if (verifyOnly_)
            return Check(record);

        // A chip taken out and put back after its unit passed already holds the profile and its
        // serial: a second serial would leave the first orphaned in the customer's records.
        const std::string held = SerialOf(record);
        Record asProgrammed = record;
        if (!reprogram_ && !held.empty() &&
            BuildUnitRecord(job_.plan.profile, DefaultsAndFileLayout(unit.chipType), held,
                            asProgrammed) &&
            asProgrammed.bytes == record.bytes) {
            const StoreResult<bool> passed = services_.store.HoldsPassedSerial(job_.id, held);
            if (!passed.Ok())
                return StoreFailedUnwritten(passed.status);
            if (passed.value) {
                unit.serial = held;
                result_.end = UnitEnd::AlreadyProgrammed;
                return std::move(result_);
            }
        }

        const StoreResult<std::optional<std::uint64_t>> taken =
            services_.store.TakeSerial(job_, unit);
        if (!taken.Ok())
            return StoreFailedUnwritten(taken.status);
        if (!taken.value) {
            result_.nextNumber = job_.plan.serials.last + 1;
            return Fail(UnitFailure::PlanUsedUp);
        }
        result_.nextNumber = *taken.value + 1;

        const std::string oldSerial = SerialOf(record);
        if (!BuildUnitRecord(job_.plan.profile, DefaultsAndFileLayout(unit.chipType), unit.serial,
                             record))
            return Fail(UnitFailure::ProfileIncomplete);
        std::string after =
            InstanceIdAfterWrite(unit.instanceId, oldSerial, record.Word(ConfigField::VendorId),
                                 record.Word(ConfigField::ProductId), SerialOf(record));
        if (after != result_.chipKey)
            result_.keyAfterWrite = std::move(after);
        // Told before the write: the chip may come back under its new identity as soon as it is
        // written.
        if (serialTaken_)
            serialTaken_(result_);
        const VerifiedWrite<Record> written = WriteAndVerifyConfig(port, device_, record);
        unit.port = std::string(device_.ports[written.portIndex].portName.View());
        switch (written.outcome) {
            case VerifiedWriteOutcome::Verified:
                unit.recordAfter = HexTextOf(written.readBack);
                unit.outcome = UnitOutcome::Pass;
                return Finish();
            case VerifiedWriteOutcome::NoPortOpens:
                return Fail(UnitFailure::WriteNoPortOpens);
            case VerifiedWriteOutcome::WriteFailed:
                return Fail(UnitFailure::WriteFailed);
            case VerifiedWriteOutcome::VerifyNoPortOpens:
                return Fail(UnitFailure::VerifyNoPortOpens);
            case VerifiedWriteOutcome::VerifyReadFailed:
                return Fail(UnitFailure::VerifyReadFailed);
            case VerifiedWriteOutcome::Mismatch: {
                unit.recordAfter = HexTextOf(written.readBack);
                const std::size_t at = written.firstDifference;
                return Fail(UnitFailure::VerifyMismatch,
                            {std::to_string(at), HexByte(record.bytes[at]),
                             HexByte(written.readBack.bytes[at])});
            }
        }
        return Fail(UnitFailure::WriteFailed);
    }

    // The chip against the golden profile with the serial it holds, and that serial against the
    // job's PASS units; nothing is written.
    template <typename Record>
    UnitResult Check(const Record& record) {
        UnitRecord& unit = result_.unit;
        unit.serial = SerialOf(record);
        Record golden = record;
        if (!BuildUnitRecord(job_.plan.profile, DefaultsAndFileLayout(unit.chipType), unit.serial,
                             golden))
            return Fail(UnitFailure::ProfileIncomplete);
        unit.outcome = UnitOutcome::CheckFail;
        for (std::size_t i = 0; i < Record::kSize; ++i) {
            if (golden.bytes[i] != record.bytes[i]) {
                unit.reason = UnitReasonCode(
                    UnitFailure::CheckDiffers,
                    {std::to_string(i), HexByte(golden.bytes[i]), HexByte(record.bytes[i])});
                return Finish();
            }
        }
        const StoreResult<bool> passed = services_.store.HoldsPassedSerial(job_.id, unit.serial);
        if (!passed.Ok())
            return StoreFailedUnwritten(passed.status);
        if (!passed.value) {
            unit.reason = UnitReasonCode(UnitFailure::CheckSerialNotPassed);
            return Finish();
        }
        unit.outcome = UnitOutcome::CheckPass;
        return Finish();
    }

    UnitResult Fail(UnitFailure failure, std::initializer_list<std::string_view> arguments = {}) {
        result_.unit.outcome = UnitOutcome::Fail;
        result_.unit.reason = UnitReasonCode(failure, arguments);
        return Finish();
    }

    UnitResult Finish() {
        result_.unit.endedAt = services_.clock.Now();
        const StoreStatus recorded = services_.store.RecordUnit(result_.unit);
        if (!recorded.Ok()) {
            result_.logPending = true;
            return StoreFailed(recorded);
        }
        return std::move(result_);
    }

    // Nothing was written: a chip that met an unreachable store waits for it to come back.
    UnitResult StoreFailedUnwritten(const StoreStatus& status) {
        result_.workAgain = status.problem == StoreProblem::EngineFailed;
        return StoreFailed(status);
    }

    UnitResult StoreFailed(const StoreStatus& status) {
        result_.end = UnitEnd::StoreFailed;
        result_.status = status;
        return std::move(result_);
    }

    const UnitServices& services_;
    Job job_;
    DeviceRecord device_;
    bool reprogram_;
    bool verifyOnly_;
    const SerialTaken& serialTaken_;
    UnitResult result_;
};

}  // namespace

std::string ChipKeyOf(const DeviceRecord& device) {
    return WithoutInterfaceNumber(device.InstanceId());
}

std::string InstanceIdAfterWrite(std::string_view instanceId, std::string_view oldSerial,
                                 std::uint16_t vendorId, std::uint16_t productId,
                                 std::string_view newSerial) {
    const std::optional<std::string_view> tail = UsbDeviceIdTail(instanceId);
    if (!tail || oldSerial.empty() || *tail != oldSerial)
        return {};
    return UsbDeviceInstanceId(vendorId, productId, newSerial);
}

UnitResult ProduceUnit(const UnitServices& services, const UnitAssignment& assignment,
                       const SerialTaken& serialTaken) {
    return Unit(services, assignment, serialTaken).Run();
}

}  // namespace lorvane
