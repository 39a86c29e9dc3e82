// The Devices window of the device-manager command: the USB devices that carry serial ports and
// their ports, as the platform's candidate source sees them (on the bench: the bench's devices).
#pragma once

#include <QDialog>
#include <QTreeWidget>

#include "discovery/CandidateSource.h"

namespace lorvane {

class DevicesWindow : public QDialog {
    Q_OBJECT

  public:
    DevicesWindow(CandidateSource& candidates, QWidget* parent);

    // Lists the present devices and ports anew.
    void Reload();

  private:
    CandidateSource& candidates_;
    QTreeWidget* list_;
};

}  // namespace lorvane
