// SPDX-License-Identifier: Apache-2.0
// The program's folder among the user's data files, after the XDG base-directory rule: below
// $XDG_DATA_HOME, else below the home folder's .local/share. New driver folders go there when the
// executable's folder is not writable, and the default bench lives in it.
#pragma once

#include <filesystem>
#include <optional>

namespace lorvane::platform {

// $XDG_DATA_HOME/lorvane, or `home`/.local/share/lorvane when XDG_DATA_HOME is unset, empty or
// relative. Which home folder counts is the caller's to say; the result is relative only when
// XDG_DATA_HOME does not count and `home` is relative or empty.
std::filesystem::path ProgramDataFolder(const std::filesystem::path& home);

// The program's folder among this user's data files, where the default bench lives: on Linux
// ProgramDataFolder of $HOME, on Windows %LOCALAPPDATA%\lorvane. Empty when the system names no
// absolute folder; it is never looked up through the user database or below a relative folder.
std::optional<std::filesystem::path> UserProgramDataFolder();

}  // namespace lorvane::platform
