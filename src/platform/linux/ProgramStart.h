// SPDX-License-Identifier: Apache-2.0
// Starting another program as a process of its own, directly (an argument vector, never a shell):
// detached, without leaving a zombie behind, or run to its end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lorvane::platform {

struct ProgramStart {
    // A path, or with searchPath a program name looked up in PATH.
    std::string program;
    bool searchPath = false;
    std::vector<std::string> arguments;  // after the program's own name
    std::optional<std::filesystem::path> workingFolder;
    // Standard input, output and error on /dev/null.
    bool hidden = false;
};

// True when the program was started; it is not waited for.
bool StartDetached(const ProgramStart& process);

// Starts the program and waits for it to end. Its exit status; none when it could not be started
// or was ended by a signal.
std::optional<int> RunToEnd(const ProgramStart& process);

}  // namespace lorvane::platform
