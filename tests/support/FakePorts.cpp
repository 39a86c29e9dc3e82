// SPDX-License-Identifier: Apache-2.0
// The tests' port opener and port library.
#include "support/FakePorts.h"

#include <algorithm>
#include <cstring>

#include "core/family/ChipFamily.h"

namespace lorvane::testing {

namespace {

std::size_t MemorySize(std::uint8_t chipType) {
    return RecordSize(ReadWriteLayout(chipType).value_or(ConfigLayout::Full));
}

}  // namespace

ChipProperty MakeChipProperty(std::uint8_t chipType, const std::string& chipName,
                              const std::string& firmwareVersion, std::uint32_t configSupported) {
    return ChipProperty::Of(chipType, chipName, firmwareVersion, configSupported);
}

std::unique_ptr<DeviceLock> FakePortOpener::LockDevice(const DeviceRecord& device) {
    if (busyDevices.contains(std::string(device.InstanceId())))
        return nullptr;
    return std::make_unique<DeviceLock>();
}

PortHandle FakePortOpener::OpenPort(std::string_view portName) {
    const std::string name(portName);
    if (busyPorts.count(name) != 0) {
        log.push_back("OpenPort " + name + " busy");
        return kInvalidPortHandle;
    }
    log.push_back("OpenPort " + name);
    const PortHandle handle = nextHandle_++;
    open_[handle] = name;
    return handle;
}

void FakePortOpener::ClosePort(PortHandle handle) {
    log.push_back("ClosePort " + PortNameOf(handle));
    open_.erase(handle);
}

std::optional<PortHolder> FakePortOpener::HolderOf(std::string_view portName) {
    const auto found = holders.find(std::string(portName));
    if (found == holders.end())
        return std::nullopt;
    return found->second;
}

std::string FakePortOpener::PortNameOf(PortHandle handle) const {
    const auto found = open_.find(handle);
    return found == open_.end() ? std::string() : found->second;
}

FakeChip& FakePortLibrary::AddChip(const std::vector<std::string>& portNames,
                                   const ChipProperty& property) {
    FakeChip& chip = chips_.emplace_back();
    chip.property = property;
    chip.memory.assign(MemorySize(property.ChipType()), 0);
    for (const std::string& name : portNames)
        chipOfPort_[name] = chips_.size() - 1;
    return chips_.back();
}

FakeChip* FakePortLibrary::ChipOf(const std::string& portName) {
    const auto found = chipOfPort_.find(portName);
    return found == chipOfPort_.end() ? nullptr : &chips_[found->second];
}

FakeChip* FakePortLibrary::Call(const char* function, PortHandle handle,
                                const std::string& detail) {
    const std::string portName = ports_.PortNameOf(handle);
    std::string line = std::string(function) + " " + (portName.empty() ? "closed" : portName);
    if (!detail.empty())
        line += " " + detail;
    ports_.log.push_back(line);
    return portName.empty() ? nullptr : ChipOf(portName);
}

int FakePortLibrary::ZQPORT_GetChipProperty(PortHandle handle, ChipProperty& chip) {
    FakeChip* found = Call("ZQPORT_GetChipProperty", handle);
    if (found == nullptr)
        return 0;
    chip = found->property;
    return 1;
}

int FakePortLibrary::ZQPORT_EnterConfigMode(PortHandle handle) {
    if (Call("ZQPORT_EnterConfigMode", handle) == nullptr)
        return 0;
    inConfigMode_.insert(handle);
    return 1;
}

int FakePortLibrary::ZQPORT_ExitConfigMode(PortHandle handle) {
    Call("ZQPORT_ExitConfigMode", handle);
    return inConfigMode_.erase(handle) == 1 ? 1 : 0;
}

int FakePortLibrary::ZQPORT_ReadDevConfig(PortHandle handle, std::uint32_t& length,
                                          std::uint8_t* record) {
    FakeChip* chip = Call("ZQPORT_ReadDevConfig", handle, std::to_string(length));
    return Read(chip, handle, false, length, record);
}

int FakePortLibrary::ZQPORT_WriteDevConfig(PortHandle handle, std::uint32_t length,
                                           const std::uint8_t* record) {
    FakeChip* chip = Call("ZQPORT_WriteDevConfig", handle, std::to_string(length));
    return Write(chip, handle, false, length, record);
}

int FakePortLibrary::QX78_ReadDevConfig(PortHandle handle, ChipProperty& property,
                                        std::uint32_t& length, std::uint8_t* record) {
    FakeChip* chip = Call("QX78_ReadDevConfig", handle, std::to_string(length));
    if (chip != nullptr && property.bytes != chip->property.bytes)
        return 0;
    return Read(chip, handle, true, length, record);
}

int FakePortLibrary::QX78_WriteDevConfig(PortHandle handle, ChipProperty& property,
                                         std::uint32_t length, const std::uint8_t* record) {
    FakeChip* chip = Call("QX78_WriteDevConfig", handle, std::to_string(length));
    if (chip != nullptr && property.bytes != chip->property.bytes)
        return 0;
    return Write(chip, handle, true, length, record);
}

int FakePortLibrary::Read(FakeChip* chip, PortHandle handle, bool qx78, std::uint32_t length,
                          std::uint8_t* record) {
    if (chip == nullptr || inConfigMode_.count(handle) == 0 || chip->readFails)
        return 0;
    if (qx78 != UsesQx78Functions(chip->property.ChipType()) || length != chip->memory.size())
        return 0;
    std::memcpy(record, chip->memory.data(), length);
    return 1;
}

int FakePortLibrary::Write(FakeChip* chip, PortHandle handle, bool qx78, std::uint32_t length,
                           const std::uint8_t* record) {
    if (chip == nullptr || inConfigMode_.count(handle) == 0 || chip->writeFails)
        return 0;
    if (qx78 != UsesQx78Functions(chip->property.ChipType()) || length != chip->memory.size())
        return 0;
    std::memcpy(chip->memory.data(), record, length);
    if (chip->corruptsByte && *chip->corruptsByte < length)
        chip->memory[*chip->corruptsByte] ^= 0xFF;
    return 1;
}

}  // namespace lorvane::testing
