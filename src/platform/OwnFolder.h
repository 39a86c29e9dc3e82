// SPDX-License-Identifier: Apache-2.0
// A folder the program makes for its own use (its data folder, the default bench, the folder for
// new driver packages), made and checked so that no other user can steer where it writes.
#pragma once

#include <filesystem>
#include <string>

namespace lorvane::platform {

// Makes the absolute `folder` where it is missing, one level at a time, each new level for its
// owner only (0700 on POSIX systems), and checks every level from the root down without trusting
// a link another user could have made: each existing level must be a folder owned by the running
// user or by root, with no write for group or others (but for root's sticky folders such as /tmp,
// where no one may move or remove another's entries; a link counts only when root made it), and
// each level below one of the user's own must be a real folder of the user's own. Nothing that
// exists is changed, its permissions least of all. False, with `error` naming the first path that
// fails, when a level is refused or cannot be made. On Windows, whose folders have no such owner
// and mode, the missing levels are made.
bool MakeOwnFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace lorvane::platform
