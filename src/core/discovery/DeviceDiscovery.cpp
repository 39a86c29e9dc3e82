// SPDX-License-Identifier: Apache-2.0
// Enumeration of the maker's serial ports, their grouping into devices and chip identification.
//
// Collection keeps at most 32 ports; further ports that qualify are only counted. Grouping puts
// every port whose USB parent carries a maker vendor ID together with the later ports of the same
// parent; a port admitted without such a parent is a device of its own. The device table holds 16
// devices of 16 ports: further devices, and further ports of a full device, are counted as left
// out, and nothing is written outside the tables.
#include "core/discovery/DeviceDiscovery.h"

#include <span>
#include <string>
#include <vector>

#include "core/discovery/MakerIds.h"
#include "core/form/Messages.h"
#include "core/text/Latin1.h"
#include "core/text/Utf8.h"

namespace lorvane {

namespace {

// Marks port `first` and the later ports of its USB parent placed.
void MarkGroupPlaced(std::span<PortRecord> ports, std::size_t first) {
    const DevNode parent = ports[first].parentDevInst;
    ports[first].parentDevInst = kPlacedMark;
    if (parent == 0)
        return;
    for (std::size_t j = first + 1; j < ports.size(); ++j) {
        if (ports[j].parentDevInst == parent)
            ports[j].parentDevInst = kPlacedMark;
    }
}

// Groups the port records into `devices` (marking them placed as it goes); returns the number of
// devices made. What does not fit is counted in `leftOut`.
std::size_t GroupPorts(std::span<PortRecord> ports, std::span<DeviceRecord> devices,
                       LeftOut& leftOut) {
    std::size_t deviceCount = 0;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        PortRecord& port = ports[i];
        if (port.parentDevInst == kPlacedMark)
            continue;
        if (deviceCount == devices.size()) {
            ++leftOut.devices;
            MarkGroupPlaced(ports, i);
            continue;
        }

        DeviceRecord& device = devices[deviceCount++];
        device.ports[0] = port;
        device.portCount = 1;
        if (port.parentDevInst == 0) {
            device.groupDevInst = port.devInst;
            continue;
        }

        device.groupDevInst = port.parentDevInst;
        port.parentDevInst = kPlacedMark;
        for (std::size_t j = i + 1; j < ports.size(); ++j) {
            PortRecord& sibling = ports[j];
            if (sibling.parentDevInst != device.groupDevInst)
                continue;
            // Ports beyond the device's 16 are marked placed too, so they do not turn up as a
            // device of their own.
            if (device.portCount < kPortsPerDevice)
                device.ports[device.portCount++] = sibling;
            else
                ++leftOut.ports;
            sibling.parentDevInst = kPlacedMark;
        }
    }
    return deviceCount;
}

}  // namespace

std::string LeftOutNote(const LeftOut& leftOut) {
    const std::string devices = std::to_string(leftOut.devices);
    const std::string ports = std::to_string(leftOut.ports);
    if (leftOut.devices > 0 && leftOut.ports > 0)
        return MessageText(MessageId::DevicesAndPortsLeftOut, {devices, ports});
    if (leftOut.devices > 0)
        return MessageText(MessageId::DevicesLeftOut, {devices});
    return MessageText(MessageId::PortsLeftOut, {ports});
}

DeviceDiscovery::DeviceDiscovery(CandidateSource& candidates, PortOpener& ports,
                                 PortLibrary& library, DebugLog& log)
    : candidates_(candidates), ports_(ports), library_(library), log_(log) {}

std::size_t DeviceDiscovery::EnumerateDevices() {
    portList_.fill(PortRecord{});
    leftOut_ = LeftOut{};
    if (!candidates_.OpenSet())
        return 0;

    std::size_t kept = 0;
    for (std::size_t index = 0;; ++index) {
        const std::optional<DevNode> node = candidates_.CandidateNode(index);
        if (!node)
            break;
        if (kept < kPortListSize) {
            if (CollectCandidate(index, *node, portList_[kept]))
                ++kept;
        } else if (PortRecord beyond; CollectCandidate(index, *node, beyond)) {
            ++leftOut_.ports;
        }
    }
    candidates_.CloseSet();
    if (kept == 0)
        return 0;

    const std::size_t deviceCount =
        GroupPorts(std::span(portList_).first(kept), std::span(devices_), leftOut_);
    for (std::size_t d = 0; d < deviceCount; ++d) {
        devices_[d].identified = ReadChipProperty(devices_[d]);
        log_.DebugOutput(
            MessageText(MessageId::EnumeratedDevice,
                        {std::to_string(d), Latin1ToUtf8(devices_[d].chip.ChipName())}));
    }
    return deviceCount;
}

std::vector<DeviceRecord> DeviceDiscovery::ListEveryDevice() {
    std::vector<PortRecord> ports;
    if (!candidates_.OpenSet())
        return {};
    for (std::size_t index = 0;; ++index) {
        const std::optional<DevNode> node = candidates_.CandidateNode(index);
        if (!node)
            break;
        if (PortRecord port; CollectCandidate(index, *node, port))
            ports.push_back(port);
    }
    candidates_.CloseSet();
    // No more devices than ports.
    std::vector<DeviceRecord> devices(ports.size());
    LeftOut leftOut;
    devices.resize(GroupPorts(ports, devices, leftOut));
    return devices;
}

bool DeviceDiscovery::CollectCandidate(std::size_t index, DevNode node, PortRecord& record) {
    // A candidate is written into a record of its own and copied only when accepted, so that a
    // candidate skipped half-way leaves nothing behind in the port list.
    PortRecord candidate;
    const std::optional<DevNode> parent = candidates_.ParentNode(node);
    if (!parent)
        return false;
    const std::optional<std::string> parentId = candidates_.InstanceId(*parent);
    if (!parentId)
        return false;

    if (ContainsMakerVendorId(*parentId)) {
        candidate.parentDevInst = *parent;
        candidate.deviceInstanceId.Assign(*parentId);
    } else {
        candidate.parentDevInst = 0;
        const std::optional<std::string> ownId = candidates_.InstanceId(node);
        if (!ownId)
            return false;
        candidate.deviceInstanceId.Assign(*ownId);
        if (!ContainsMakerVendorId(*ownId)) {
            const std::optional<std::string> service = candidates_.ServiceName(index);
            if (!service || !IsMakerServiceName(*service))
                return false;
        }
    }

    if (const std::optional<UsbLocation> location = candidates_.UsbDeviceLocation(*parent)) {
        candidate.usbSerial.Assign(Utf8Prefix(location->serial, kUsbSerialCapacity));
        candidate.usbPath.Assign(Utf8Prefix(location->path, kUsbPathCapacity));
    }
    candidate.devInst = node;
    if (!candidates_.HasHardwareId(index))
        return false;
    const std::optional<std::string> friendlyName = candidates_.FriendlyName(index);
    if (!friendlyName)
        return false;
    candidate.friendlyName.Assign(Utf8Prefix(*friendlyName, kFriendlyNameCapacity));
    const std::optional<std::string> portName = candidates_.PortName(index);
    if (!portName)
        return false;
    candidate.portName.Assign(*portName);

    record = candidate;
    return true;
}

std::string UnopenedPortsText(const DeviceRecord& device, PortOpener& ports) {
    std::string text;
    for (std::size_t p = 0; p < device.portCount && p < kPortsPerDevice; ++p) {
        const std::string name = Latin1ToUtf8(device.ports[p].portName.View());
        if (!text.empty())
            text += MessageTemplate(MessageId::PortListSeparator);
        if (const std::optional<PortHolder> holder =
                ports.HolderOf(device.ports[p].portName.View())) {
            text += MessageText(MessageId::PortHeldBy,
                                {name, holder->program, std::to_string(holder->processId)});
        } else {
            text += MessageText(MessageId::PortNotOpened, {name});
        }
    }
    return text;
}

bool IdentifyChip(PortOpener& ports, PortLibrary& library, DeviceRecord& device) {
    for (std::size_t j = 0; j < device.portCount; ++j) {
        const PortHandle handle = ports.OpenPort(device.ports[j].portName.View());
        if (handle == kInvalidPortHandle)
            continue;
        library.ZQPORT_GetChipProperty(handle, device.chip);
        ports.ClosePort(handle);
        return true;
    }
    return false;
}

bool DeviceDiscovery::ReadChipProperty(DeviceRecord& device) {
    // Not while another program's command has the chip: its ports would not open.
    const std::unique_ptr<DeviceLock> lock = ports_.LockDevice(device);
    device.busy = lock == nullptr;
    return lock && IdentifyChip(ports_, library_, device);
}

}  // namespace lorvane
