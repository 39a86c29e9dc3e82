// SPDX-License-Identifier: Apache-2.0
// Where benches live and how one comes into being: the default bench folder, the template shipped
// with the program, and the creation of a bench from that template when its folder does not exist.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lorvane::platform {

// $XDG_DATA_HOME/lorvane/bench, with $HOME/.local/share for a missing or relative XDG_DATA_HOME;
// empty when neither variable gives a folder.
std::optional<std::filesystem::path> DefaultBenchFolder();

// The bench template: ../share/lorvane/bench-template beside the running program when installed,
// else the one in the source tree; empty when neither exists.
std::optional<std::filesystem::path> FindBenchTemplate();

// The bench to use: `requested`, or the default bench when it is empty. A folder that does not
// exist is created as a copy of the template (copied beside it and renamed into place, so no half
// copy ever stands under its name); an existing folder is used as it is and never overwritten.
// The default bench is the program's own folder: it and the folders above it are made and checked
// by MakeOwnFolder (OwnFolder.h), and an existing one is used only as a real folder of the user's
// own. Empty, with `error` saying why, when there is no such folder and it cannot be created.
std::optional<std::filesystem::path> PrepareBench(const std::filesystem::path& requested,
                                                  std::string& error);

// A name beside `target` in its folder for a copy in progress, hidden from the bench's scans.
std::filesystem::path WorkPathBeside(const std::filesystem::path& target);

// Copies `from` with its files and folders at any depth, empty ones included, to the work path
// beside `target` (in place of one left there before), ready to be renamed into place. The work
// folder; empty when the copy failed, and then nothing of it is left.
std::optional<std::filesystem::path> CopyBeside(const std::filesystem::path& from,
                                                const std::filesystem::path& target);

}  // namespace lorvane::platform
