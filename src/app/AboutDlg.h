// SPDX-License-Identifier: Apache-2.0
// CAboutDlg: the About dialog with the application icon, the program's name and version, two
// lines about it and the OK button.
#pragma once

#include <QDialog>
#include <QIcon>
#include <memory>

#include "app/DialogControls.h"

namespace lorvane {

class CAboutDlg : public QDialog {
    Q_OBJECT

  public:
    CAboutDlg(const QIcon& icon, QWidget* parent);
    ~CAboutDlg() override;

  private:
    std::unique_ptr<DialogControls> m_controls;
};

}  // namespace lorvane
