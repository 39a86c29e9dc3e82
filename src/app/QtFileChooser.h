// SPDX-License-Identifier: Apache-2.0
// The Save and Load file dialogs of the configuration files, as QFileDialog.
#pragma once

#include <QWidget>

#include "core/commands/FileChooser.h"

namespace lorvane {

class QtFileChooser : public FileChooser {
  public:
    explicit QtFileChooser(QWidget& owner);

    std::optional<std::filesystem::path> ChooseSaveFile(std::string_view proposedName,
                                                        std::string_view defaultExtension) override;
    std::optional<std::filesystem::path> ChooseOpenFile(std::string_view defaultExtension) override;

  private:
    QWidget& owner_;
};

}  // namespace lorvane
