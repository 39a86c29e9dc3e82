// The Read, Write and Restore-defaults commands and the exchange of one configuration record with
// the selected chip through an openable port of its device in configuration mode.
#pragma once

#include "config/ConfigRecord.h"
#include "dialog/FormControls.h"
#include "discovery/DeviceTree.h"
#include "discovery/PortAccess.h"

namespace lorvane {

class ConfigCommands {
  public:
    ConfigCommands(FormControls& form, DeviceTreeModel& tree, PortOpener& ports,
                   PortLibrary& library);

    void OnReadConfig();
    void OnWriteConfig();
    void OnRestoreDefaults();

    bool OpenConfigPort();
    void CloseConfigPort();
    void ReadChipConfig(ConfigLayout layout);
    void WriteChipConfig(ConfigLayout layout);

    // The port open for configuration; kInvalidPortHandle whenever no read or write runs.
    PortHandle PortHandleInUse() const { return m_portHandle; }

  private:
    FormControls& form_;
    DeviceTreeModel& tree_;
    PortOpener& ports_;
    PortLibrary& library_;
    PortHandle m_portHandle = kInvalidPortHandle;
};

}  // namespace lorvane
