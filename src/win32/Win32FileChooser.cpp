// SPDX-License-Identifier: Apache-2.0
// The common file dialogs.
#include "win32/Win32FileChooser.h"

#include <commdlg.h>

#include <string>

#include "win32/WinText.h"

namespace lorvane::win32 {

namespace {

// The filter pair (shown text, pattern), each ended by a zero, the list by a second one:
// "Config Files (*.cfg)\0*.cfg\0\0".
std::wstring FileFilter(std::string_view extension) {
    const std::wstring pattern = L"*." + WideFromUtf8(extension);
    std::wstring filter = WideFromUtf8(FileFilterName(extension)) + L" (" + pattern + L")";
    filter += L'\0';
    filter += pattern;
    filter += L'\0';
    return filter;
}
// Long enough for any path the dialogs return.
constexpr std::size_t kPathCapacity = 32768;

// The proposed name comes from the chip: it is offered as a file name in the dialog's folder,
// never as a path, so characters that Windows does not allow in a name (separators among them)
// become '_'.
std::wstring ProposedFileName(std::string_view chipName) {
    std::wstring name = WideFromUtf8(chipName);
    for (wchar_t& unit : name) {
        if (unit < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(unit) != std::wstring_view::npos)
            unit = L'_';
    }
    return name;
}

std::optional<std::filesystem::path> RunFileDialog(HWND owner, std::wstring proposed,
                                                   std::string_view defaultExtension, bool save) {
    std::wstring file = std::move(proposed);
    file.resize(kPathCapacity, L'\0');
    const std::wstring extension = WideFromUtf8(defaultExtension);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    const std::wstring filter = FileFilter(defaultExtension);
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = extension.c_str();
    dialog.Flags =
        OFN_EXPLORER | OFN_NOCHANGEDIR |
        (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen)
        return std::nullopt;
    file.resize(file.find(L'\0'));
    return std::filesystem::path(file);
}

}  // namespace

std::optional<std::filesystem::path> Win32FileChooser::ChooseSaveFile(
    std::string_view proposedName, std::string_view defaultExtension) {
    return RunFileDialog(owner_, ProposedFileName(proposedName), defaultExtension, true);
}

std::optional<std::filesystem::path> Win32FileChooser::ChooseOpenFile(
    std::string_view defaultExtension) {
    return RunFileDialog(owner_, std::wstring(), defaultExtension, false);
}

}  // namespace lorvane::win32
