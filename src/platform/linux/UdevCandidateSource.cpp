// SPDX-License-Identifier: Apache-2.0
// Serial-port candidates from libudev (see UdevCandidateSource.h).
//
// sysfs shape of a USB serial port, for example:
//   /devices/.../usb1/1-1                      usb_device: idVendor, idProduct, serial, product
//   /devices/.../usb1/1-1/1-1:1.2              usb_interface: bInterfaceNumber, modalias, driver
//   /devices/.../usb1/1-1/1-1:1.2/ttyUSB1/tty/ttyUSB1   the tty device, the candidate
#include "platform/linux/UdevCandidateSource.h"

#include "platform/linux/UdevEnumeration.h"
#include "platform/linux/UdevHandles.h"
#include "platform/linux/UdevUsbAttributes.h"

namespace lorvane::platform {

namespace {

// Node numbers start at 1 and stay below the grouping's "already placed" mark: 0 means "no
// parent" to the core and 0xFFFF marks placed ports.
constexpr DevNode kFirstNode = 1;
// With the mark at 0xFFFF the last number is 0xFFFE, so one snapshot holds at most 65534 nodes,
// ports and USB devices together.
constexpr DevNode kLastNode = kPlacedMark - 1;

// The port's own ID is its interface's: USB\VID_…&PID_…&MI_nn\<interface bus path>.
std::optional<std::string> PortInstanceId(udev_device* usbDevice, udev_device* usbInterface) {
    const auto ids = ReadUsbIds(usbDevice);
    if (!ids || usbInterface == nullptr) {
        return std::nullopt;
    }
    const auto number = SysAttribute(usbInterface, "bInterfaceNumber");
    const auto interfaceNumber = number ? ParseUsbIdText(*number) : std::nullopt;
    // The range check keeps the cast below from cutting a larger number down to another
    // interface's: 0x102 would turn into 02.
    if (!interfaceNumber || *interfaceNumber > 0xFF) {
        return std::nullopt;
    }
    return InterfaceInstanceId(*ids, static_cast<std::uint8_t>(*interfaceNumber),
                               Udev().udev_device_get_sysname(usbInterface));
}

bool HasModalias(udev_device* usbInterface) {
    return usbInterface != nullptr &&
           (Udev().udev_device_get_sysattr_value(usbInterface, "modalias") != nullptr ||
            Udev().udev_device_get_property_value(usbInterface, "MODALIAS") != nullptr);
}

}  // namespace

// Clearing first restarts the numbering at 1 and leaves the set empty when udev cannot be opened
// or cannot list devices. A system without USB serial ports still gives true, with no candidates.
bool UdevCandidateSource::OpenSet() {
    CloseSet();
    UdevContext context(Udev().udev_new());
    if (!context) {
        return false;
    }
    return ForEachDevice(context.get(), "tty", [&](udev_device* port) {
        // Parents are owned by the child device and are not unreferenced.
        udev_device* usbDevice =
            Udev().udev_device_get_parent_with_subsystem_devtype(port, "usb", "usb_device");
        if (usbDevice == nullptr) {
            return;  // not a USB serial port (virtual consoles, on-board UARTs)
        }
        // May be null. The port is listed all the same, but without an instance ID or a hardware
        // ID.
        udev_device* usbInterface =
            Udev().udev_device_get_parent_with_subsystem_devtype(port, "usb", "usb_interface");

        // Once the numbers have run out, every later port is new and gets none either.
        const auto portNode = NodeFor(Udev().udev_device_get_syspath(port));
        // Ports of one chip meet here: the first port takes node 1 and its USB device 2, the
        // second port takes 3 and finds 2 again by its syspath.
        const auto parentNode = NodeFor(Udev().udev_device_get_syspath(usbDevice));
        if (!portNode || !parentNode) {
            return;
        }
        // References into the vector are taken only after both NodeFor calls, because adding a
        // node can move the elements.
        Node& portEntry = nodes[*portNode - kFirstNode];
        portEntry.parent = parentNode;
        portEntry.instanceId = PortInstanceId(usbDevice, usbInterface);
        // Filled in again for each further port of the same device. Its own parent stays empty, so
        // a climb from the port ends here.
        Node& parentEntry = nodes[*parentNode - kFirstNode];
        parentEntry.instanceId = UsbDeviceInstanceId(usbDevice);
        parentEntry.location =
            UsbLocation{SysAttribute(usbDevice, "serial").value_or(std::string()),
                        Udev().udev_device_get_sysname(usbDevice)};

        const char* portName = Udev().udev_device_get_sysname(port);
        // Skipped devices have returned before this point, so candidate indexes run from 0 without
        // gaps.
        candidates.push_back(Candidate{
            .node = *portNode,
            .serviceName = BoundDriver(usbInterface),
            .hasHardwareId = HasModalias(usbInterface),
            .friendlyName = UsbPortFriendlyName(usbDevice, portName),
            .portName = portName,
        });
    });
}

// Node numbers and indexes from before this call must not be used afterwards: the next snapshot
// may give the same number to another device.
void UdevCandidateSource::CloseSet() {
    nodes.clear();
    candidates.clear();
}

// A node's number is its position in the vector plus kFirstNode, so entries may only be appended
// while a snapshot is open.
std::optional<DevNode> UdevCandidateSource::NodeFor(const std::string& syspath) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].syspath == syspath) {
            return static_cast<DevNode>(kFirstNode + i);
        }
    }
    // With 65533 nodes one more still fits and gets 0xFFFE; with 65534 the next would get the mark
    // itself.
    if (nodes.size() > kLastNode - kFirstNode) {
        return std::nullopt;
    }
    nodes.push_back(Node{.syspath = syspath,
                         .instanceId = std::nullopt,
                         .parent = std::nullopt,
                         .location = std::nullopt});
    return static_cast<DevNode>(kFirstNode + nodes.size() - 1);
}

// With three nodes, 1 to 3 are found, while 0 and 4 give null. The pointer holds only until nodes
// changes.
const UdevCandidateSource::Node* UdevCandidateSource::FindNode(DevNode node) const {
    if (node < kFirstNode || node - kFirstNode >= nodes.size()) {
        return nullptr;
    }
    return &nodes[node - kFirstNode];
}

const UdevCandidateSource::Candidate* UdevCandidateSource::FindCandidate(std::size_t index) const {
    return index < candidates.size() ? &candidates[index] : nullptr;
}

// Empty only for an index past the last candidate, since each candidate has a node.
std::optional<DevNode> UdevCandidateSource::CandidateNode(std::size_t index) {
    const Candidate* candidate = FindCandidate(index);
    return candidate ? std::optional<DevNode>(candidate->node) : std::nullopt;
}

// Empty for a USB device's node as well as for an unknown number.
std::optional<DevNode> UdevCandidateSource::ParentNode(DevNode node) {
    const Node* entry = FindNode(node);
    return entry ? entry->parent : std::nullopt;
}

std::optional<std::string> UdevCandidateSource::InstanceId(DevNode node) {
    const Node* entry = FindNode(node);
    return entry ? entry->instanceId : std::nullopt;
}

// A port's own node has no location; it has to be asked of the node that ParentNode gives.
std::optional<UsbLocation> UdevCandidateSource::UsbDeviceLocation(DevNode node) {
    const Node* entry = FindNode(node);
    return entry ? entry->location : std::nullopt;
}

// Empty either for an index past the end or for a port whose driver was not found; CandidateNode
// tells the two apart.
std::optional<std::string> UdevCandidateSource::ServiceName(std::size_t index) {
    const Candidate* candidate = FindCandidate(index);
    return candidate ? candidate->serviceName : std::nullopt;
}

bool UdevCandidateSource::HasHardwareId(std::size_t index) {
    const Candidate* candidate = FindCandidate(index);
    return candidate != nullptr && candidate->hasHardwareId;
}

std::optional<std::string> UdevCandidateSource::FriendlyName(std::size_t index) {
    const Candidate* candidate = FindCandidate(index);
    return candidate ? std::optional<std::string>(candidate->friendlyName) : std::nullopt;
}

// The bare sysfs name, such as ttyUSB1, without a /dev/ prefix.
std::optional<std::string> UdevCandidateSource::PortName(std::size_t index) {
    const Candidate* candidate = FindCandidate(index);
    return candidate ? std::optional<std::string>(candidate->portName) : std::nullopt;
}

}  // namespace lorvane::platform
