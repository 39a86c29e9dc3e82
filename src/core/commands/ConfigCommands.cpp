// SPDX-License-Identifier: Apache-2.0
// The Read, Write and Restore-defaults commands and configuration access.
//
// A read opens the first port of the selected device that opens, enters configuration mode, makes
// exactly one library call and always leaves configuration mode before it closes the port, on
// every path. A write does the same with the collected record and then reads it back in a second
// such session: only a chip that holds what was written counts as written. m_portHandle is
// kInvalidPortHandle whenever no read or write runs.
#include "core/commands/ConfigCommands.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/commands/ConfigAccess.h"
#include "core/commands/SelectedChip.h"
#include "core/discovery/DeviceDiscovery.h"
#include "core/family/ChipFamily.h"
#include "core/family/DefaultConfig.h"
#include "core/form/EditLimits.h"
#include "core/form/FormMapping.h"
#include "core/record/StringBlock.h"
#include "core/text/TextNumbers.h"

namespace lorvane {

namespace {

// Read and Write disable these while they run and enable them again only for a selected chip
// that supports configuration.
constexpr ControlId kCommandButtons[] = {
    ControlIds::kReadButton,
    ControlIds::kWriteButton,
    ControlIds::kGenerateDriverButton,
};

// The serial advance reads as many characters as the serial edit takes.
constexpr std::size_t kSerialEditCharacters = *EditLimitOf(ControlIds::kSerialEdit);

}  // namespace

ConfigCommands::ConfigCommands(FormControls& form, DeviceTreeModel& tree, PortOpener& ports,
                               PortLibrary& library)
    : form_(form), tree_(tree), ports_(ports), library_(library) {
    tree_.SetReadCommand([this] { return OnReadConfig(); });
}

CommandResult ConfigCommands::OnReadConfig() {
    SetCommandButtonsEnabled(false);
    if (!tree_.GetSelectedDevice(nullptr)) {
        // An all-zero record empties the form: in the compact layout when device table entry 0
        // holds a chip of type 0x20 (the rule of the files' layout), else in the full layout.
        const ConfigLayout emptied = DefaultsAndFileLayout(tree_.Devices()[0].chip.ChipType());
        if (emptied == ConfigLayout::Compact)
            ShowConfigRecord(form_, CompactConfigRecord{});
        else
            ShowConfigRecord(form_, ConfigRecord{});
        return {ShowOutcome(form_, Outcome::InvalidSelection), emptied};
    }
    return OnConfigurableChip([this](ConfigLayout layout) { return ReadChipConfig(layout); });
}

CommandResult ConfigCommands::OnWriteConfig() {
    SetCommandButtonsEnabled(false);
    return OnConfigurableChip([this](ConfigLayout layout) { return WriteChipConfig(layout); });
}

CommandResult ConfigCommands::OnRestoreDefaults() {
    const ChipCheck check = ConfigurableSelectedChip(form_, tree_);
    if (check.device == nullptr)
        return {check.failure};
    // Only the form changes: the chip and the device's stored records stay as they are.
    const std::uint8_t chipType = check.device->chip.ChipType();
    const ConfigLayout layout = DefaultsAndFileLayout(chipType);
    if (layout == ConfigLayout::Compact)
        return {ShowDefaults<CompactConfigRecord>(chipType), layout};
    return {ShowDefaults<ConfigRecord>(chipType), layout};
}

bool ConfigCommands::OpenConfigPort() {
    std::uint8_t index = 0;
    if (!tree_.GetSelectedDevice(&index))
        return false;
    DeviceRecord& device = tree_.Devices()[index];
    session_.emplace(ConfigPort{ports_, library_, m_portHandle}, device);
    if (!session_->IsOpen()) {
        session_.reset();
        return false;
    }
    lastPort_ = device.ports[session_->PortIndex()].portName.View();
    return true;
}

void ConfigCommands::CloseConfigPort() {
    session_.reset();
}

Outcome ConfigCommands::ReadChipConfig(ConfigLayout layout) {
    return ExchangeOnConfigPort([this, layout](DeviceRecord& device) {
        if (layout == ConfigLayout::Full)
            return ReadRecord(device.fullConfig);
        return ReadRecord(device.compactConfig);
    });
}

Outcome ConfigCommands::WriteChipConfig(ConfigLayout layout) {
    std::uint8_t index = 0;
    if (!tree_.GetSelectedDevice(&index))
        return ShowOutcome(form_, Outcome::NoDeviceSelected);
    DeviceRecord& device = tree_.Devices()[index];
    if (layout == ConfigLayout::Full)
        return WriteRecord(device, device.fullConfig);
    return WriteRecord(device, device.compactConfig);
}

template <typename Command>
CommandResult ConfigCommands::OnConfigurableChip(Command command) {
    // A device whose lock another program's command kept while the devices were listed was not
    // identified then. It is identified now under the lock, so that the command finds the chip,
    // or reports the device still busy, rather than naming ports that were never tried.
    std::unique_ptr<DeviceLock> identificationLock;
    if (std::uint8_t index = 0; tree_.GetSelectedDevice(&index)) {
        DeviceRecord& device = tree_.Devices()[index];
        if (device.busy) {
            identificationLock = ports_.LockDevice(device);
            if (!identificationLock)
                return {ShowOutcome(form_, Outcome::DeviceBusy)};
            device.busy = false;
            device.identified = IdentifyChip(ports_, library_, device);
        }
    }
    const ChipCheck check = ConfigurableSelectedChip(form_, tree_);
    if (check.device == nullptr)
        return {check.failure};
    const std::optional<ConfigLayout> layout = ReadWriteLayout(check.device->chip.ChipType());
    const Outcome outcome = layout ? WithDeviceLock(*check.device, [&] { return command(*layout); })
                                   : Outcome::NoLayout;
    SetCommandButtonsEnabled(true);
    return {outcome, layout};
}

template <typename Command>
Outcome ConfigCommands::WithDeviceLock(const DeviceRecord& device, Command command) {
    const std::unique_ptr<DeviceLock> lock = ports_.LockDevice(device);
    if (!lock)
        return ShowOutcome(form_, Outcome::DeviceBusy);
    return command();
}

template <typename Exchange>
Outcome ConfigCommands::ExchangeOnConfigPort(Exchange exchange) {
    std::uint8_t index = 0;
    Outcome outcome = Outcome::NoDeviceSelected;
    if (!tree_.GetSelectedDevice(&index))
        ShowOutcome(form_, outcome);
    else if (!OpenConfigPort())
        outcome = ShowOutcome(form_, Outcome::PortOpenFailed,
                              {UnopenedPortsText(tree_.Devices()[index], ports_)});
    else
        outcome = exchange(tree_.Devices()[index]);
    CloseConfigPort();
    return outcome;
}

template <typename Record>
Outcome ConfigCommands::ReadRecord(Record& record) {
    if (!session_->Read(record)) {
        // The record keeps what the library left in it; the form is not touched.
        return ShowOutcome(form_, Outcome::ReadFailed);
    }
    ShowConfigRecord(form_, record);
    return ShowOutcome(form_, Outcome::ReadSucceeded);
}

template <typename Record>
Outcome ConfigCommands::WriteRecord(DeviceRecord& device, Record& record) {
    // Bytes the form does not cover go back to the chip as the last read left them.
    Record collected = record;
    switch (CollectConfigRecord(form_, collected)) {
        case CollectResult::EmptyField:
            // Replaces the collector's message about the empty field.
            return ShowOutcome(form_, Outcome::FormDataError);
        case CollectResult::PowerOutOfRange:
            // The collector's message names the field.
            return Outcome::PowerOutOfRange;
        case CollectResult::Collected:
            break;
    }
    // A serial cut to the block at every write would hand out one serial to many chips while the
    // form counts up.
    const std::string serial = form_.Text(ControlIds::kSerialEdit);
    const bool advancing = form_.Checked(ControlIds::kAutoIncrementCheck);
    constexpr std::size_t capacity = SerialCapacity(Record::kLayout);
    if (advancing && form_.Checked(ControlIds::kSerialCheck) && serial.size() > capacity)
        return ShowOutcome(form_, Outcome::SerialTooLong, {std::to_string(capacity)});

    const VerifiedWrite<Record> written =
        WriteAndVerifyConfig(ConfigPort{ports_, library_, m_portHandle}, device, collected);
    if (const std::optional<Outcome> failed =
            WriteFailure(device, written.outcome, written.portIndex))
        return *failed;
    // The device keeps what the chip holds now, and the dump shows it. The fields keep the values
    // as collected: shown again from the record, a power of 0, a VID of 0000 or an unchecked
    // string would come back as empty edits, and the next write would refuse them.
    record = written.readBack;
    form_.SetText(ControlIds::kDumpPane, HexDumpText(record.bytes));
    if (written.outcome == VerifiedWriteOutcome::Mismatch)
        return ShowOutcome(form_, Outcome::VerifyMismatch);
    // The advance changes only the form, whether or not the serial string is switched on.
    if (advancing) {
        form_.SetText(ControlIds::kSerialEdit,
                      AdvanceSerialText(std::string_view(serial).substr(0, kSerialEditCharacters)));
    }
    return ShowOutcome(form_, Outcome::WriteSucceeded);
}

std::optional<Outcome> ConfigCommands::WriteFailure(const DeviceRecord& device,
                                                    VerifiedWriteOutcome written,
                                                    std::size_t portIndex) {
    if (written != VerifiedWriteOutcome::NoPortOpens)
        lastPort_ = device.ports[portIndex].portName.View();
    switch (written) {
        case VerifiedWriteOutcome::NoPortOpens:
            return ShowOutcome(form_, Outcome::PortOpenFailed, {UnopenedPortsText(device, ports_)});
        case VerifiedWriteOutcome::WriteFailed:
            return ShowOutcome(form_, Outcome::WriteFailed);
        case VerifiedWriteOutcome::VerifyNoPortOpens:
        case VerifiedWriteOutcome::VerifyReadFailed:
            return ShowOutcome(form_, Outcome::VerifyReadFailed);
        case VerifiedWriteOutcome::Mismatch:
        case VerifiedWriteOutcome::Verified:
            break;
    }
    return std::nullopt;
}

CommandResult ConfigCommands::ReadSelectedRecord() {
    return OnConfigurableChip([this](ConfigLayout layout) {
        return ExchangeOnConfigPort([&](DeviceRecord& device) {
            const bool read = layout == ConfigLayout::Full ? session_->Read(device.fullConfig)
                                                           : session_->Read(device.compactConfig);
            return read ? Outcome::ReadSucceeded : ShowOutcome(form_, Outcome::ReadFailed);
        });
    });
}

CommandResult ConfigCommands::RestoreRecord(std::span<const std::uint8_t> bytes) {
    return OnConfigurableChip([this, bytes](ConfigLayout layout) {
        std::uint8_t index = 0;
        tree_.GetSelectedDevice(&index);
        DeviceRecord& device = tree_.Devices()[index];
        if (layout == ConfigLayout::Full)
            return RestoreWholeRecord(device, device.fullConfig, bytes);
        return RestoreWholeRecord(device, device.compactConfig, bytes);
    });
}

template <typename Record>
Outcome ConfigCommands::RestoreWholeRecord(DeviceRecord& device, Record& record,
                                           std::span<const std::uint8_t> bytes) {
    // Only a record of the layout's size is written: anything else would be cut or padded.
    if (bytes.size() != Record::kSize)
        return ShowOutcome(form_, Outcome::BackupOtherSize,
                           {std::to_string(bytes.size()), LayoutName(Record::kLayout),
                            std::to_string(Record::kSize)});
    Record restored;
    std::copy(bytes.begin(), bytes.end(), restored.bytes.begin());
    const VerifiedWrite<Record> written =
        WriteAndVerifyConfig(ConfigPort{ports_, library_, m_portHandle}, device, restored);
    if (const std::optional<Outcome> failed =
            WriteFailure(device, written.outcome, written.portIndex))
        return *failed;
    // The device and the form show what the chip holds now.
    record = written.readBack;
    ShowConfigRecord(form_, record);
    return ShowOutcome(form_, written.outcome == VerifiedWriteOutcome::Mismatch
                                  ? Outcome::VerifyMismatch
                                  : Outcome::Restored);
}

template <typename Record>
Outcome ConfigCommands::ShowDefaults(std::uint8_t chipType) {
    Record record{};
    if (!BuildDefaultConfig(chipType, record))
        return ShowOutcome(form_, Outcome::DefaultsFailed);
    ShowOutcome(form_, Outcome::DefaultsLoaded);
    ShowConfigRecord(form_, record);
    return Outcome::DefaultsLoaded;
}

void ConfigCommands::SetCommandButtonsEnabled(bool enabled) {
    for (const ControlId id : kCommandButtons)
        form_.SetEnabled(id, enabled);
}

}  // namespace lorvane
