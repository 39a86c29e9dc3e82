// The Save and Load configuration commands: the form to a .cfg file and back, without the chip.
#pragma once

#include "cfgfile/FileChooser.h"
#include "dialog/FormControls.h"
#include "discovery/DeviceTree.h"

namespace lorvane {

class ConfigFileCommands {
  public:
    ConfigFileCommands(FormControls& form, DeviceTreeModel& tree, FileChooser& files);

    void OnSaveConfig();
    void OnLoadConfig();

  private:
    FormControls& form_;
    DeviceTreeModel& tree_;
    FileChooser& files_;
};

}  // namespace lorvane
