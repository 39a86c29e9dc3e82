// SPDX-License-Identifier: Apache-2.0
// The device tree model: rebuilding the tree from a fresh enumeration, turning the selection into
// a device index, and the refresh and hot-plug handlers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/discovery/ArrivalWait.h"
#include "core/discovery/DeviceChange.h"
#include "core/discovery/DeviceDiscovery.h"
#include "core/discovery/DeviceTreeView.h"
#include "core/discovery/DiscoveryServices.h"
#include "core/form/CommandOutcome.h"

namespace lorvane {

inline constexpr std::string_view kUsbRootText = "ZOQ USB=>SerialPort";
inline constexpr std::string_view kBleRootText = "ZOQ BLE=>SerialPort";

struct TreeItemPath {
    std::uint32_t depth = 0;
    // positions[level] for levels 1..depth; level 0 (the root's own position) stays 0.
    std::array<std::uint8_t, 128> positions{};
};

class DeviceTreeModel {
  public:
    DeviceTreeModel(DeviceTreeView& view, DeviceDiscovery& discovery, Sleeper& sleeper);

    // The read command that every selection change runs.
    void SetReadCommand(std::function<CommandResult()> readCommand);
    // Told after a rebuild (and its read) that found more devices or ports than the tables hold.
    void SetLeftOutNotice(std::function<void(const LeftOut&)> notice);
    // Whether the form holds edits not yet written or saved (a rebuild then keeps the selected
    // device and the form), and what to tell when it kept them.
    void SetFormKeeping(std::function<bool()> formEdited, std::function<void()> kept);

    // Lists the devices anew and selects the last one (or the USB root): the result of the read
    // that the new selection ran, ListRebuilt when the view reported no selection change. While
    // the form holds edits and the selected device is still present (the same instance ID), that
    // device stays selected without a read and the form stays as it is: ListChanged.
    CommandResult RefreshDeviceTree();
    TreeItem InsertTreeItem(TreeItem parent, std::string_view text);
    bool GetTreeItemPath(TreeItem item, TreeItemPath* path) const;
    // True when a device or port item is selected; writes the device index (below 16) when asked
    // for it.
    bool GetSelectedDevice(std::uint8_t* deviceIndex) const;

    CommandResult OnRefreshDevices();
    // The read command's result; empty when no read command is set.
    std::optional<CommandResult> OnTreeSelChanged();
    void OnTreeNotifyIgnored();
    // Data null: false. Not a device interface: true. Name without a maker vendor ID: false.
    // An arrival whose device the rebuilt tree does not list starts the wait for its ports; the
    // general device-nodes-changed event (no data) then looks again at once, and does nothing
    // while no arrival is awaited.
    bool OnDeviceChange(std::uint32_t eventCode, const DeviceBroadcast* data);
    // Whether an arrived device's ports are still awaited: the window then calls
    // OnArrivalLook every kArrivalLookMilliseconds.
    bool ArrivalAwaited() const { return arrivals_.Waiting(); }
    // Enumerates (without opening ports) and rebuilds the tree when an awaited device is listed
    // now; the last of kArrivalLooks looks ends the wait either way.
    void OnArrivalLook();

    DeviceTable& Devices() { return discovery_.Devices(); }
    PortOpener& Ports() { return discovery_.PortAccess(); }

  private:
    DeviceTreeView& view_;
    DeviceDiscovery& discovery_;
    Sleeper& sleeper_;
    std::function<CommandResult()> readCommand_;
    std::function<void(const LeftOut&)> leftOutNotice_;
    std::function<bool()> formEdited_;
    std::function<void()> kept_;
    std::optional<CommandResult> selectionResult_;
    // The devices the last rebuild listed: the first of the device table.
    std::size_t listedCount_ = 0;
    ArrivalWait arrivals_;
    // Set while a rebuild selects the device it keeps: that selection reads nothing.
    bool keepingForm_ = false;
};

}  // namespace lorvane
