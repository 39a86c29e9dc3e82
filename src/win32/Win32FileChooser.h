// SPDX-License-Identifier: Apache-2.0
// The Save and Load commands' file dialogs: the common Save As and Open dialogs
// (GetSaveFileNameW, GetOpenFileNameW) owned by the main dialog.
#pragma once

#include <windows.h>

#include "core/commands/FileChooser.h"

namespace lorvane::win32 {

class Win32FileChooser : public FileChooser {
  public:
    explicit Win32FileChooser(HWND owner) : owner_(owner) {}

    std::optional<std::filesystem::path> ChooseSaveFile(std::string_view proposedName,
                                                        std::string_view defaultExtension) override;
    std::optional<std::filesystem::path> ChooseOpenFile(std::string_view defaultExtension) override;

  private:
    HWND owner_;
};

}  // namespace lorvane::win32
