// SPDX-License-Identifier: Apache-2.0
// The Read, Write and Restore-defaults commands and the exchange of one configuration record with
// the selected chip through an openable port of its device in configuration mode.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/commands/ConfigAccess.h"
#include "core/discovery/DeviceTree.h"
#include "core/discovery/PortAccess.h"
#include "core/form/CommandOutcome.h"
#include "core/form/FormControls.h"
#include "core/record/ConfigRecord.h"

namespace lorvane {

class ConfigCommands {
  public:
    // Registers OnReadConfig as the tree's read command: every selection change reads the chip.
    ConfigCommands(FormControls& form, DeviceTreeModel& tree, PortOpener& ports,
                   PortLibrary& library);
    // The tree's read command refers to this object.
    ConfigCommands(const ConfigCommands&) = delete;
    ConfigCommands& operator=(const ConfigCommands&) = delete;

    CommandResult OnReadConfig();
    CommandResult OnWriteConfig();
    CommandResult OnRestoreDefaults();

    // Reads the selected chip's record into its device record as Read does, but leaves the form
    // as it is (its edits stay) and puts only a failure on the status line.
    CommandResult ReadSelectedRecord();
    // Writes `bytes`, a whole record of the selected chip's layout, to the chip as they stand
    // (none from the form) and reads it back as Write does; the form then shows what the chip
    // holds. Restored when the chip holds the record.
    CommandResult RestoreRecord(std::span<const std::uint8_t> bytes);

    bool OpenConfigPort();
    void CloseConfigPort();
    Outcome ReadChipConfig(ConfigLayout layout);
    Outcome WriteChipConfig(ConfigLayout layout);

    // The port open for configuration; kInvalidPortHandle whenever no read or write runs.
    PortHandle PortHandleInUse() const { return m_portHandle; }
    // The name of the port the last read or write went through; empty before the first.
    const std::string& LastPort() const { return lastPort_; }

  private:
    // Checks the selected chip and runs `command` with its layout under the device's lock; the
    // result of the check when the chip cannot be configured.
    template <typename Command>
    CommandResult OnConfigurableChip(Command command);
    // Runs `command` holding the (selected) device's lock, against other programs' commands
    // between this command's first open of a port and its last close; DeviceBusy when another
    // program keeps the device.
    template <typename Command>
    Outcome WithDeviceLock(const DeviceRecord& device, Command command);
    // Runs `exchange` on the selected device with its configuration port open and in
    // configuration mode, reporting a missing selection or a port that does not open; the port is
    // released afterwards on every path.
    template <typename Exchange>
    Outcome ExchangeOnConfigPort(Exchange exchange);
    // The read on the open port, reporting its own result. The record is the device's
    // fullConfig or compactConfig.
    template <typename Record>
    Outcome ReadRecord(Record& record);
    // Collects the form over the record, writes it and reads it back in a second session; the
    // record then holds what the chip gave back.
    template <typename Record>
    Outcome WriteRecord(DeviceRecord& device, Record& record);
    // `bytes` written whole over the device's record and read back.
    template <typename Record>
    Outcome RestoreWholeRecord(DeviceRecord& device, Record& record,
                               std::span<const std::uint8_t> bytes);
    // Puts a verified write's failure on the status line: no port opened, the write or the read
    // back failed; the device's port that the write went through is noted as the last one.
    std::optional<Outcome> WriteFailure(const DeviceRecord& device, VerifiedWriteOutcome written,
                                        std::size_t portIndex);
    template <typename Record>
    Outcome ShowDefaults(std::uint8_t chipType);
    void SetCommandButtonsEnabled(bool enabled);

    FormControls& form_;
    DeviceTreeModel& tree_;
    PortOpener& ports_;
    PortLibrary& library_;
    PortHandle m_portHandle = kInvalidPortHandle;
    // The configuration session between OpenConfigPort and CloseConfigPort.
    std::optional<ConfigSession> session_;
    std::string lastPort_;
};

}  // namespace lorvane
