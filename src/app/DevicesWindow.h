// SPDX-License-Identifier: Apache-2.0
// The Devices window of the device-manager command: the system's USB devices with their serial
// ports, and the serial ports that no USB device carries, as the platform lists them (on the
// bench: the bench's devices).
#pragma once

#include <QDialog>
#include <QTreeWidget>

#include "platform/Backend.h"

namespace lorvane {

class DevicesWindow : public QDialog {
    Q_OBJECT

  public:
    DevicesWindow(platform::Backend& backend, QWidget* parent);

    // Lists the present devices and ports anew.
    void Reload();

  private:
    platform::Backend& backend_;
    QTreeWidget* list_;
};

}  // namespace lorvane
