// SPDX-License-Identifier: Apache-2.0
// The station's scheduler: which chips wait, which are in hand, and the units handed out.
#include "core/production/StationScheduler.h"

#include <algorithm>
#include <utility>

#include "core/discovery/MakerIds.h"
#include "core/discovery/UsbInstanceId.h"
#include "core/production/UnitReasons.h"

namespace lorvane {

namespace {

bool Contains(const auto& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

StationScheduler::StationScheduler(const StationServices& services, Job job,
                                   StationIdentity identity, std::size_t unitsAtOnce)
    : services_(services),
      discovery_(services.candidates, services.ports, services.library, services.log),
      job_(std::move(job)),
      identity_(std::move(identity)),
      unitsAtOnce_(unitsAtOnce) {}

StoreResult<StationStart> StationScheduler::Start(bool includePresent) {
    StoreResult<StationStart> result;
    const StoreResult<StationRun> run = services_.store.StartRun(
        StationLeaseRequest{job_.id, identity_.name, identity_.host, identity_.process,
                            identity_.operatorName, services_.clock.Now(), identity_.endedProcess},
        UnitReasonCode(UnitFailure::StationStopped));
    if (!run.Ok()) {
        result.status = run.status;
        result.value.holderHost = run.value.holderHost;
        result.value.holderProcess = run.value.holderProcess;
        return result;
    }
    runId_ = run.value.runId;
    result.value.spoiled = run.value.spoiled;
    Rescan(includePresent);
    for (DeviceRecord& device : devices_) {
        discovery_.ReadChipProperty(device);
        result.value.present.push_back(PresentChip{std::string(device.ports[0].portName.View()),
                                                   device.chip.ChipName(),
                                                   std::string(device.InstanceId())});
    }
    return result;
}

StoreStatus StationScheduler::RenewLease() {
    return services_.store.RenewRun(runId_);
}

StoreStatus StationScheduler::Stop() {
    return services_.store.EndRun(runId_, EventOrigin{identity_.operatorName, identity_.host,
                                                      identity_.name, services_.clock.Now()});
}

void StationScheduler::OnDeviceChange(const DeviceChangeNotice& notice) {
    if (notice.broadcast.deviceType != kDeviceTypeInterface)
        return;
    if (notice.eventCode == kDeviceRemoveComplete) {
        // Forgotten at once: the next board may carry the same identity (unprogrammed chips share
        // the factory serial) and arrive before the station enumerates again.
        const std::string key = UsbDeviceIdOfInterfaceName(notice.broadcast.interfaceName);
        std::erase(known_, key);
        std::erase(expected_, key);
        if (Contains(inHand_, key) && !Contains(removedInHand_, key))
            removedInHand_.push_back(key);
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

void StationScheduler::Rescan(bool queueNew) {
    devices_ = discovery_.ListEveryDevice();
    std::vector<std::string> present;
    for (const DeviceRecord& device : devices_) {
        std::string key = ChipKeyOf(device);
        const bool seen =
            Contains(known_, key) || Contains(waiting_, key) || Contains(inHand_, key);
        const auto expected = std::find(expected_.begin(), expected_.end(), key);
        if (!seen && expected != expected_.end()) {
            // A chip just written, back under its new identity.
            expected_.erase(expected);
            known_.push_back(key);
        } else if (!seen) {
            if (queueNew)
                waiting_.push_back(key);
            else
                known_.push_back(key);
        }
        present.push_back(std::move(key));
    }
    // A chip in hand that is gone for now stays in hand until its unit ends.
    std::erase_if(known_, [&present](const std::string& key) { return !Contains(present, key); });
    std::erase_if(waiting_, [&present](const std::string& key) { return !Contains(present, key); });
}

bool StationScheduler::MayHandOut() const {
    if (Stopping())
        return false;
    if (unitsAtOnce_ > 0 && inHand_.size() >= unitsAtOnce_)
        return false;
    // No more units than serials left: another unit could only fail for want of one.
    return inHand_.size() < job_.SerialsLeft();
}

std::optional<UnitAssignment> StationScheduler::NextUnit() {
    if (!MayHandOut())
        return std::nullopt;
    if (rescanWanted_) {
        if (settleWanted_)
            services_.sleeper.SleepMilliseconds(kArrivalSettleMilliseconds);
        rescanWanted_ = false;
        settleWanted_ = false;
        Rescan(true);
    }
    while (!waiting_.empty()) {
        const std::string key = waiting_.front();
        waiting_.pop_front();
        const auto device = std::find_if(devices_.begin(), devices_.end(),
                                         [&key](const auto& d) { return ChipKeyOf(d) == key; });
        if (device == devices_.end())
            continue;
        // In hand, then known once its unit has ended: a chip that stays plugged is worked once.
        inHand_.push_back(key);
        return UnitAssignment{job_, UnitOwner{identity_.name, runId_, identity_.operatorName},
                              *device, reprogram_, verifyOnly_};
    }
    return std::nullopt;
}

void StationScheduler::SerialTaken(const UnitResult& progress) {
    if (!progress.keyAfterWrite.empty() && !Contains(expected_, progress.keyAfterWrite))
        expected_.push_back(progress.keyAfterWrite);
}

void StationScheduler::StoreFailed(const StoreStatus& status) {
    if (!storeFailure_)
        storeFailure_ = status;
}

void StationScheduler::UnitEnded(const UnitResult& result) {
    SerialTaken(result);
    if (const auto held = std::find(inHand_.begin(), inHand_.end(), result.chipKey);
        held != inHand_.end()) {
        inHand_.erase(held);
        // A chip pulled during its unit is forgotten, so the next board of the same identity is
        // a new arrival; one the store's outage left unwritten waits again.
        if (std::erase(removedInHand_, result.chipKey) == 0) {
            if (result.workAgain)
                waiting_.push_front(result.chipKey);
            else
                known_.push_back(result.chipKey);
        }
    }
    // The counter only grows; units end in any order.
    if (result.nextNumber)
        job_.nextNumber = std::max(job_.nextNumber, *result.nextNumber);
    if (result.end == UnitEnd::StoreFailed)
        return StoreFailed(result.status);
    if (result.end == UnitEnd::AlreadyProgrammed)
        return;
    if (result.unit.outcome == UnitOutcome::Pass || result.unit.outcome == UnitOutcome::CheckPass)
        ++counts_.passed;
    else
        ++counts_.failed;
}

}  // namespace lorvane
