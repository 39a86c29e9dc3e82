// The Read, Write and Restore-defaults commands and configuration access.
//
// A read or write opens the first port of the selected device that opens, enters configuration
// mode, makes exactly one library call and always leaves configuration mode before it closes the
// port, on every path. m_portHandle is kInvalidPortHandle whenever no read or write runs.
#include "core/commands/ConfigCommands.h"

#include "core/commands/SelectedChip.h"
#include "core/family/ChipFamily.h"
#include "core/family/DefaultConfig.h"
#include "core/form/ConfigMessages.h"
#include "core/form/EditLimits.h"
#include "core/form/FormMapping.h"
#include "core/form/StatusLine.h"
#include "core/text/TextNumbers.h"

namespace lorvane {

namespace {

namespace Messages = ConfigMessages;

// Read and Write disable these while they run and enable them again only for a selected chip
// that supports configuration.
constexpr ControlId kCommandButtons[] = {
    ControlIds::kReadButton,
    ControlIds::kWriteButton,
    ControlIds::kGenerateDriverButton,
};

// The serial advance reads as many characters as the serial edit takes.
constexpr std::size_t kSerialEditCharacters = *EditLimitOf(ControlIds::kSerialEdit);

void Report(FormControls& form, const char* message) {
    ShowStatus(form, "%s", message);
}

// The QX78 pair serves the octal chip's full layout; every other case goes through the ZQPORT
// pair.
template <typename Record>
bool UsesQx78Pair(const DeviceRecord& device) {
    return Record::kLayout == ConfigLayout::Full && UsesQx78Functions(device.chip.ChipType());
}

}  // namespace

ConfigCommands::ConfigCommands(FormControls& form, DeviceTreeModel& tree, PortOpener& ports,
                               PortLibrary& library)
    : form_(form), tree_(tree), ports_(ports), library_(library) {
    tree_.SetReadCommand([this] { OnReadConfig(); });
}

void ConfigCommands::OnReadConfig() {
    SetCommandButtonsEnabled(false);
    if (!tree_.GetSelectedDevice(nullptr)) {
        // An all-zero record empties the form: in the compact layout when device table entry 0
        // holds a chip of type 0x20 (the rule of the files' layout), else in the full layout.
        if (DefaultsAndFileLayout(tree_.Devices()[0].chip.ChipType()) == ConfigLayout::Compact)
            ShowConfigRecord(form_, CompactConfigRecord{});
        else
            ShowConfigRecord(form_, ConfigRecord{});
    }
    const ChipProperty* chip = ConfigurableSelectedChip(form_, tree_);
    if (chip == nullptr)
        return;
    if (const std::optional<ConfigLayout> layout = ReadWriteLayout(chip->ChipType()))
        ReadChipConfig(*layout);
    SetCommandButtonsEnabled(true);
}

void ConfigCommands::OnWriteConfig() {
    SetCommandButtonsEnabled(false);
    const ChipProperty* chip = ConfigurableSelectedChip(form_, tree_);
    if (chip == nullptr)
        return;
    if (const std::optional<ConfigLayout> layout = ReadWriteLayout(chip->ChipType()))
        WriteChipConfig(*layout);
    SetCommandButtonsEnabled(true);
}

void ConfigCommands::OnRestoreDefaults() {
    const ChipProperty* chip = ConfigurableSelectedChip(form_, tree_);
    if (chip == nullptr)
        return;
    // Only the form changes: the chip and the device's stored records stay as they are.
    if (DefaultsAndFileLayout(chip->ChipType()) == ConfigLayout::Compact)
        ShowDefaults<CompactConfigRecord>(chip->ChipType());
    else
        ShowDefaults<ConfigRecord>(chip->ChipType());
}

bool ConfigCommands::OpenConfigPort() {
    std::uint8_t index = 0;
    if (!tree_.GetSelectedDevice(&index))
        return false;
    // Any port of the device reaches the chip's configuration; a busy port is passed over.
    const DeviceRecord& device = tree_.Devices()[index];
    m_portHandle = kInvalidPortHandle;
    for (std::size_t p = 0; p < device.portCount && m_portHandle == kInvalidPortHandle; ++p)
        m_portHandle = ports_.OpenPort(device.ports[p].portName.View());
    if (m_portHandle == kInvalidPortHandle)
        return false;
    library_.ZQPORT_EnterConfigMode(m_portHandle);
    return true;
}

void ConfigCommands::CloseConfigPort() {
    if (m_portHandle == kInvalidPortHandle)
        return;
    library_.ZQPORT_ExitConfigMode(m_portHandle);
    ports_.ClosePort(m_portHandle);
    m_portHandle = kInvalidPortHandle;
}

void ConfigCommands::ReadChipConfig(ConfigLayout layout) {
    ExchangeOnConfigPort([this, layout](DeviceRecord& device) {
        if (layout == ConfigLayout::Full)
            ReadRecord(device, device.fullConfig);
        else
            ReadRecord(device, device.compactConfig);
    });
}

void ConfigCommands::WriteChipConfig(ConfigLayout layout) {
    // The port is opened before the form is examined.
    ExchangeOnConfigPort([this, layout](DeviceRecord& device) {
        if (layout == ConfigLayout::Full)
            WriteRecord(device, device.fullConfig);
        else
            WriteRecord(device, device.compactConfig);
    });
}

template <typename Exchange>
void ConfigCommands::ExchangeOnConfigPort(Exchange exchange) {
    std::uint8_t index = 0;
    if (!tree_.GetSelectedDevice(&index))
        Report(form_, Messages::kNoDeviceSelected);
    else if (!OpenConfigPort())
        Report(form_, Messages::kPortOpenFailed);
    else
        exchange(tree_.Devices()[index]);
    CloseConfigPort();
}

template <typename Record>
void ConfigCommands::ReadRecord(DeviceRecord& device, Record& record) {
    record.Clear();
    std::uint32_t length = Record::kSize;
    const int result =
        UsesQx78Pair<Record>(device)
            ? library_.QX78_ReadDevConfig(m_portHandle, device.chip, length, record.data())
            : library_.ZQPORT_ReadDevConfig(m_portHandle, length, record.data());
    if (result == 0) {
        // The record keeps what the library left in it; the form is not touched.
        Report(form_, Messages::kReadFailed);
        return;
    }
    ShowConfigRecord(form_, record);
    Report(form_, Messages::kReadSucceeded);
}

template <typename Record>
void ConfigCommands::WriteRecord(DeviceRecord& device, Record& record) {
    // Bytes the form does not cover go back to the chip as the last read left them.
    if (!CollectConfigRecord(form_, record)) {
        // Replaces the collector's message about the empty field.
        Report(form_, Messages::kFormDataError);
        return;
    }
    const int result =
        UsesQx78Pair<Record>(device)
            ? library_.QX78_WriteDevConfig(m_portHandle, device.chip, Record::kSize, record.data())
            : library_.ZQPORT_WriteDevConfig(m_portHandle, Record::kSize, record.data());
    if (result == 0) {
        Report(form_, Messages::kWriteFailed);
        return;
    }
    // The advance changes only the form, whether or not the serial string is switched on.
    if (form_.Checked(ControlIds::kAutoIncrementCheck)) {
        const std::string serial = form_.Text(ControlIds::kSerialEdit);
        form_.SetText(ControlIds::kSerialEdit,
                      AdvanceSerialText(std::string_view(serial).substr(0, kSerialEditCharacters)));
    }
    Report(form_, Messages::kWriteSucceeded);
}

template <typename Record>
void ConfigCommands::ShowDefaults(std::uint8_t chipType) {
    Record record{};
    if (!BuildDefaultConfig(chipType, record)) {
        Report(form_, Messages::kDefaultsFailed);
        return;
    }
    Report(form_, Messages::kDefaultsLoaded);
    ShowConfigRecord(form_, record);
}

void ConfigCommands::SetCommandButtonsEnabled(bool enabled) {
    for (const ControlId id : kCommandButtons)
        form_.SetEnabled(id, enabled);
}

}  // namespace lorvane
