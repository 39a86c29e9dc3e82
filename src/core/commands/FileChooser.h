// SPDX-License-Identifier: Apache-2.0
// The file dialogs of the Save, Load, Verify, Backup and Restore commands, as the core asks for
// them.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace lorvane {

// The kinds of file the commands choose, by their extension: the name of the dialogs' filter
// ("Config Files (*.cfg)").
struct FileKind {
    std::string_view extension;
    std::string_view filterName;
};

inline constexpr FileKind kFileKinds[] = {
    {"cfg", "Config Files"},
    {"bin", "Backup Files"},
    {"csv", "CSV"},
};

// The filter's name for files with `extension`; the extension itself for one not in the table.
constexpr std::string_view FileFilterName(std::string_view extension) {
    for (const FileKind& kind : kFileKinds) {
        if (kind.extension == extension)
            return kind.filterName;
    }
    return extension;
}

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
