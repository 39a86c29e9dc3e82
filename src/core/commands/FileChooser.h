// SPDX-License-Identifier: Apache-2.0
// The file dialogs of the Save and Load commands, as the core asks for them.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace lorvane {

class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // Save dialog proposing `proposedName` (the chip's name, UTF-8); a name typed without an
    // extension gets `defaultExtension`; an existing file is replaced only after the user agreed.
    // Empty: cancelled.
    virtual std::optional<std::filesystem::path> ChooseSaveFile(
        std::string_view proposedName, std::string_view defaultExtension) = 0;
    // Open dialog. Empty: cancelled.
    virtual std::optional<std::filesystem::path> ChooseOpenFile(
        std::string_view defaultExtension) = 0;
};

}  // namespace lorvane
