// SPDX-License-Identifier: Apache-2.0
// The bench backend's parts put together.
#include "platform/bench/BenchBackend.h"

#include "core/form/Messages.h"
#include "platform/bench/BenchEditor.h"
#include "platform/bench/BenchFolder.h"
#include "platform/bench/BenchHotplugMonitor.h"
#include "platform/bench/BenchLayout.h"
#include "platform/bench/BenchTraceImport.h"

#include <fstream>
#include <sstream>

namespace lorvane::platform {

BenchBackend::BenchBackend(std::filesystem::path bench, std::unique_ptr<HostSystem> host)
    : bench_(std::move(bench)),
      host_(std::move(host)),
      candidates_(bench_),
      ports_(bench_, &candidates_) {}

std::unique_ptr<HotplugMonitor> BenchBackend::CreateHotplugMonitor() {
    return BenchHotplugMonitor::Start(bench_);
}

std::filesystem::path BenchBackend::DriverPackageRoot() const {
    return bench_ / bench::kDriverFolder;
}

// Every bench device is a USB device and every port is one of its ports; the bench models no other
// serial ports. A description names no manufacturer or product string, so the chip's name stands
// for the product, and the device's service is the driver of all its interfaces. Devices with an
// invalid description follow the valid ones, each with its reason as the problem.
SystemDevices BenchBackend::ListSystemDevices() {
    SystemDevices system;
    std::vector<BenchDevice> devices = ListBenchDevices(bench_);
    for (BenchDevice& invalid : ListInvalidBenchDevices(bench_))
        devices.push_back(std::move(invalid));
    for (const BenchDevice& device : devices) {
        SystemUsbDevice& listed = system.usbDevices.emplace_back(SystemUsbDevice{
            .instanceId = DeviceInstanceId(device),
            .manufacturer = {},
            .product = device.chipName,
            .drivers = {},
            .ports = {},
            .problem = device.invalidReason,
        });
        if (!device.service.empty())
            listed.drivers.push_back(device.service);
        for (const BenchPort& port : device.ports)
            listed.ports.push_back(SystemPort{port.name, port.friendlyName, device.service});
    }
    return system;
}

bool BenchBackend::Plug(std::string_view templateDevice) {
    const std::optional<std::filesystem::path> templateFolder = FindBenchTemplate();
    return templateFolder && PlugDevice(bench_, *templateFolder, templateDevice);
}

bool BenchBackend::Unplug(std::string_view device) {
    return UnplugDevice(bench_, device);
}

std::optional<std::string> BenchBackend::ImportTrace(const std::filesystem::path& traceFile,
                                                     std::string_view device) {
    std::ifstream file(traceFile, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file)
        return MessageText(MessageId::TraceUnreadable, {traceFile.string()});
    const PortTraceRead read = ReadPortTrace(text.str());
    if (!read.trace)
        return MessageText(MessageId::TraceUnusable, {traceFile.string(), read.failure});
    return ImportTraceDevice(bench_, *read.trace, device);
}

bool BenchBackend::SetFault(std::string_view device, BenchFault fault, bool on) {
    return platform::SetFault(bench_, device, fault, on);
}

}  // namespace lorvane::platform
