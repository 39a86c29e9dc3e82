// SPDX-License-Identifier: Apache-2.0
// The enumeration's filter and grouping over recorded SetupAPI answers: the core's discovery on
// SetupApiCandidateSource, with a SetupApi that answers from a table of devices (Wine lists no
// serial ports of the Ports class), and the real SetupAPI of the system, which must at least not
// fail.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/discovery/DeviceDiscovery.h"
#include "platform/windows/SetupApiCandidateSource.h"
#include "platform/windows/Win32SetupApi.h"
#include "support/FakePorts.h"
#include "support/FakeServices.h"

namespace lorvane {
namespace {

using platform::DeviceProperty;

// One member of the recorded device-information set; an empty text is a property that cannot be
// read.
struct RecordedPort {
    std::uint32_t node;
    std::uint32_t parent;
    std::string ownId;
    std::string service;
    std::string hardwareId;
    std::string friendlyName;
    std::string portName;
};

class RecordedSetupApi : public platform::SetupApi {
  public:
    RecordedSetupApi(std::vector<RecordedPort> ports, std::map<std::uint32_t, std::string> parents)
        : ports_(std::move(ports)), parentIds_(std::move(parents)) {}

    bool GetClassDevs() override { return open_ = true; }
    void DestroyDeviceInfoList() override { open_ = false; }
    std::optional<std::uint32_t> EnumDeviceInfo(std::uint32_t index) override {
        if (!open_ || index >= ports_.size())
            return std::nullopt;
        return ports_[index].node;
    }
    std::optional<std::uint32_t> GetParent(std::uint32_t node) override {
        for (const RecordedPort& port : ports_) {
            if (port.node == node)
                return port.parent;
        }
        return std::nullopt;
    }
    std::optional<std::string> GetDeviceId(std::uint32_t node) override {
        for (const RecordedPort& port : ports_) {
            if (port.node == node)
                return Readable(port.ownId);
        }
        const auto parent = parentIds_.find(node);
        return parent != parentIds_.end() ? Readable(parent->second) : std::nullopt;
    }
    std::optional<std::string> GetDeviceRegistryProperty(std::uint32_t index,
                                                         DeviceProperty property) override {
        const RecordedPort& port = ports_.at(index);
        switch (property) {
            case DeviceProperty::Service:
                return Readable(port.service);
            case DeviceProperty::HardwareId:
                return Readable(port.hardwareId);
            case DeviceProperty::FriendlyName:
                return Readable(port.friendlyName);
        }
        return std::nullopt;
    }
    std::optional<std::string> GetPortName(std::uint32_t index) override {
        return Readable(ports_.at(index).portName);
    }

  private:
    static std::optional<std::string> Readable(const std::string& text) {
        return text.empty() ? std::nullopt : std::optional<std::string>(text);
    }

    std::vector<RecordedPort> ports_;
    std::map<std::uint32_t, std::string> parentIds_;
    bool open_ = false;
};

std::vector<std::string> PortNames(const DeviceRecord& device) {
    std::vector<std::string> names;
    for (std::size_t p = 0; p < device.portCount; ++p)
        names.emplace_back(device.ports[p].portName.View());
    return names;
}

// A dual chip under the maker's parent, a single chip that is its own USB device, a reprogrammed
// dual chip on the maker's driver, a driver name in the wrong case, ports without a friendly
// name, hardware ID or port name, an ID with 7D19 outside the vendor part, and a foreign chip.
TEST(SetupApiEnumeration, FiltersAndGroupsLikeTheSystemListsThem) {
    RecordedSetupApi api(
        {
            {11, 1, "USB\\VID_5E2B&PID_7562&MI_00\\6&1", "QX72SER", "USB\\VID_5E2B", "Dual (COM3)",
             "COM3"},
            {12, 2, "FTDIBUS\\VID_0403+A1\\0000", "FTSER2K", "FTDI", "Foreign (COM4)", "COM4"},
            {13, 1, "USB\\VID_5E2B&PID_7562&MI_02\\6&1", "QX72SER", "USB\\VID_5E2B", "Dual (COM5)",
             "COM5"},
            {14, 3, "USB\\VID_5E2B&PID_7523\\5&9", "QX75SER", "USB\\VID_5E2B", "Single (COM10)",
             "COM10"},
            {15, 4, "USB\\VID_1234&PID_0001&MI_00\\7&2", "QX75SER", "USB\\VID_1234", "Own (COM11)",
             "COM11"},
            {16, 4, "USB\\VID_1234&PID_0001&MI_02\\7&2", "QX75SER", "USB\\VID_1234", "Own (COM12)",
             "COM12"},
            {17, 5, "USB\\VID_1234&PID_0002\\8&1", "qx75ser", "USB\\VID_1234", "Case (COM13)",
             "COM13"},
            {18, 1, "USB\\VID_5E2B&PID_7562&MI_04\\6&1", "QX72SER", "USB\\VID_5E2B", "", "COM14"},
            {19, 1, "USB\\VID_5E2B&PID_7562&MI_06\\6&1", "QX72SER", "", "No ID (COM15)", "COM15"},
            {20, 1, "USB\\VID_5E2B&PID_7562&MI_08\\6&1", "QX72SER", "USB\\VID_5E2B", "No name", ""},
            {21, 6, "USB\\VID_1111&PID_2222\\SN7D19", "usbser", "USB\\VID_1111", "Any (COM16)",
             "COM16"},
        },
        {{1, "USB\\VID_5E2B&PID_7562\\QX0001"},
         {2, "FTDIBUS\\ROOT"},
         {3, "USB\\ROOT_HUB30\\4&1"},
         {4, "USB\\VID_1234&PID_0001\\7&2"},
         {5, "USB\\VID_1234&PID_0002\\8&1"},
         {6, "USB\\VID_1111&PID_2222\\SN7D19"}});
    platform::SetupApiCandidateSource candidates(api);
    testing::FakePortOpener ports;
    testing::FakePortLibrary library(ports);
    testing::RecordingDebugLog log;
    DeviceDiscovery discovery(candidates, ports, library, log);

    ASSERT_EQ(discovery.EnumerateDevices(), 5u);
    const std::vector<std::vector<std::string>> expected = {
        {"COM3", "COM5"}, {"COM10"}, {"COM11"}, {"COM12"}, {"COM16"}};
    for (std::size_t d = 0; d < expected.size(); ++d)
        EXPECT_EQ(PortNames(discovery.Devices()[d]), expected[d]) << "device " << d;
    EXPECT_EQ(discovery.Devices()[0].ports[1].friendlyName.View(), "Dual (COM5)");
}

TEST(SetupApiEnumeration, TheSystemsSetupApiAnswersWithoutFailing) {
    platform::Win32SetupApi api;
    platform::SetupApiCandidateSource candidates(api);
    testing::FakePortOpener ports;
    testing::FakePortLibrary library(ports);
    testing::RecordingDebugLog log;
    DeviceDiscovery discovery(candidates, ports, library, log);
    // Wine has no serial ports of the Ports class; a real system may have some of other makers.
    EXPECT_LE(discovery.EnumerateDevices(), kDeviceTableSize);
}

}  // namespace
}  // namespace lorvane
