// SPDX-License-Identifier: Apache-2.0
// The device tree model. The tree's own structure is the only link between items and devices:
// a device item's position under the USB root is its device index, and a port item stands for its
// parent device.
#include "core/discovery/DeviceTree.h"

#include <span>
#include <utility>

#include "core/discovery/MakerIds.h"
#include "core/form/Messages.h"
#include "core/text/FormattedText.h"
#include "core/text/Latin1.h"

namespace lorvane {

namespace {

constexpr const char* kDeviceItemFormat = "%s FwVer:%s";

}  // namespace

DeviceTreeModel::DeviceTreeModel(DeviceTreeView& view, DeviceDiscovery& discovery, Sleeper& sleeper)
    : view_(view), discovery_(discovery), sleeper_(sleeper) {}

void DeviceTreeModel::SetReadCommand(std::function<CommandResult()> readCommand) {
    readCommand_ = std::move(readCommand);
}

void DeviceTreeModel::SetLeftOutNotice(std::function<void(const LeftOut&)> notice) {
    leftOutNotice_ = std::move(notice);
}

void DeviceTreeModel::SetFormKeeping(std::function<bool()> formEdited, std::function<void()> kept) {
    formEdited_ = std::move(formEdited);
    kept_ = std::move(kept);
}

CommandResult DeviceTreeModel::RefreshDeviceTree() {
    // The device whose edits the form holds, told apart from the others by its instance ID (the
    // table's indexes and node numbers change with every enumeration).
    std::optional<std::string> keptDevice;
    std::uint8_t selected = 0;
    if (formEdited_ && formEdited_() && GetSelectedDevice(&selected))
        keptDevice = std::string(discovery_.Devices()[selected].InstanceId());

    view_.DeleteAllItems();
    const TreeItem usbRoot = InsertTreeItem(kNullTreeItem, kUsbRootText);
    InsertTreeItem(kNullTreeItem, kBleRootText);

    const std::size_t deviceCount = discovery_.EnumerateDevices();
    listedCount_ = deviceCount;
    TreeItem lastDeviceItem = kNullTreeItem;
    TreeItem keptItem = kNullTreeItem;
    for (std::size_t d = 0; d < deviceCount; ++d) {
        const DeviceRecord& device = discovery_.Devices()[d];
        // A device none of whose ports opened, or that another program's command kept, has no
        // chip name or version to show: its item tells why instead.
        std::string text;
        if (device.identified) {
            text = FormattedText(kDeviceItemFormat, Latin1ToUtf8(device.chip.ChipName()).c_str(),
                                 Latin1ToUtf8(device.chip.FirmwareVersion()).c_str());
        } else if (device.busy) {
            text = MessageText(MessageId::DeviceBusy);
        } else {
            text = UnopenedPortsText(device, discovery_.PortAccess());
        }
        lastDeviceItem = InsertTreeItem(usbRoot, text);
        if (keptDevice && device.InstanceId() == *keptDevice)
            keptItem = lastDeviceItem;
        for (std::size_t p = 0; p < device.portCount; ++p)
            InsertTreeItem(lastDeviceItem, device.ports[p].friendlyName.View());
        view_.Expand(lastDeviceItem);
    }
    view_.Expand(usbRoot);
    if (keptItem != kNullTreeItem) {
        keepingForm_ = true;
        view_.SelectItem(keptItem);
        keepingForm_ = false;
        if (kept_)
            kept_();
        return {Outcome::ListChanged};
    }
    // The view reports the selection change, which runs the read command.
    selectionResult_.reset();
    view_.SelectItem(deviceCount > 0 ? lastDeviceItem : usbRoot);
    if (leftOutNotice_ && discovery_.LastLeftOut().Any())
        leftOutNotice_(discovery_.LastLeftOut());
    return selectionResult_.value_or(CommandResult{Outcome::ListRebuilt});
}

TreeItem DeviceTreeModel::InsertTreeItem(TreeItem parent, std::string_view text) {
    return view_.InsertItem(parent, text);
}

bool DeviceTreeModel::GetTreeItemPath(TreeItem item, TreeItemPath* path) const {
    if (item == kNullTreeItem)
        return false;

    std::uint32_t depth = 0;
    for (TreeItem at = view_.Parent(item); at != kNullTreeItem; at = view_.Parent(at))
        ++depth;
    if (path == nullptr)
        return true;

    *path = TreeItemPath{};
    path->depth = depth;
    // Level `depth` is the item itself, level 1 the item just below its root. Levels deeper than
    // the path has room for are not recorded; the tree is never that deep.
    std::uint32_t level = depth;
    for (TreeItem at = item; level > 0; at = view_.Parent(at), --level) {
        std::uint32_t position = 0;
        for (TreeItem sibling = view_.PreviousSibling(at); sibling != kNullTreeItem;
             sibling = view_.PreviousSibling(sibling))
            ++position;
        if (level < path->positions.size())
            path->positions[level] = static_cast<std::uint8_t>(position);
    }
    return true;
}

bool DeviceTreeModel::GetSelectedDevice(std::uint8_t* deviceIndex) const {
    TreeItemPath path;
    if (!GetTreeItemPath(view_.SelectedItem(), &path))
        return false;
    if (path.depth == 0)
        return false;
    // The commands index the device table with it; a rebuild never lists more devices than the
    // table holds.
    if (path.positions[1] >= kDeviceTableSize)
        return false;
    if (deviceIndex != nullptr)
        *deviceIndex = path.positions[1];
    return true;
}

CommandResult DeviceTreeModel::OnRefreshDevices() {
    return RefreshDeviceTree();
}

std::optional<CommandResult> DeviceTreeModel::OnTreeSelChanged() {
    selectionResult_.reset();
    if (keepingForm_)
        return std::nullopt;
    if (readCommand_)
        selectionResult_ = readCommand_();
    return selectionResult_;
}

void DeviceTreeModel::OnTreeNotifyIgnored() {
    // Double clicks, focus loss and key presses in the tree do nothing beyond the selection
    // changes that the tree itself reports.
}

bool DeviceTreeModel::OnDeviceChange(std::uint32_t eventCode, const DeviceBroadcast* data) {
    if (data == nullptr) {
        // Sent for every device of the system: only a look for an awaited device comes of it.
        if (eventCode == kDeviceNodesChanged)
            OnArrivalLook();
        return false;
    }
    if (data->deviceType != kDeviceTypeInterface)
        return true;
    if (!ContainsMakerVendorId(data->interfaceName))
        return false;

    if (eventCode == kDeviceArrival) {
        sleeper_.SleepMilliseconds(kArrivalSettleMilliseconds);
        RefreshDeviceTree();
        arrivals_.Arrived(data->interfaceName,
                          std::span<const DeviceRecord>(discovery_.Devices()).first(listedCount_));
    } else if (eventCode == kDeviceRemoveComplete) {
        arrivals_.Removed(data->interfaceName);
        RefreshDeviceTree();
    }
    return true;
}

void DeviceTreeModel::OnArrivalLook() {
    if (!arrivals_.Waiting())
        return;
    if (arrivals_.Look(discovery_.ListEveryDevice()))
        RefreshDeviceTree();
}

}  // namespace lorvane
