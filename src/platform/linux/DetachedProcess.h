// SPDX-License-Identifier: Apache-2.0
// Starting another program as a process of its own: directly (an argument vector, never a shell),
// not waited for, and without leaving a zombie behind.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lorvane::platform {

struct DetachedProcess {
    // A path, or with searchPath a program name looked up in PATH.
    std::string program;
    bool searchPath = false;
    std::vector<std::string> arguments;  // after the program's own name
    std::optional<std::filesystem::path> workingFolder;
    // Standard input, output and error on /dev/null.
    bool hidden = false;
};

// True when the program was started.
bool StartDetached(const DetachedProcess& process);

}  // namespace lorvane::platform
