// SPDX-License-Identifier: Apache-2.0
// Program starts (see ProgramStart.h).
//
// For a detached start, a short-lived intermediate child spawns the program and exits at once;
// this process reaps the intermediate, and the program, now an orphan, is reaped by init. So
// nothing is waited for beyond the spawn, and no zombie of ours stays behind however long the
// program runs. A run to the end spawns the program itself and reaps it.
#include "platform/linux/ProgramStart.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

extern char** environ;

namespace lorvane::platform {

namespace {

constexpr const char* kNullDevice = "/dev/null";

struct StandardStream {
    int fd;
    int openFlags;
};

constexpr StandardStream kStandardStreams[] = {
    {STDIN_FILENO, O_RDONLY},
    {STDOUT_FILENO, O_WRONLY},
    {STDERR_FILENO, O_WRONLY},
};

// Owns the spawn's file actions for the length of one start.
class FileActions {
  public:
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions; }

  private:
    posix_spawn_file_actions_t actions;
};

bool PrepareFileActions(const ProgramStart& process, FileActions& actions) {
    if (process.workingFolder &&
        posix_spawn_file_actions_addchdir_np(actions.get(), process.workingFolder->c_str()) != 0) {
        return false;
    }
    if (process.hidden) {
        for (const StandardStream& stream : kStandardStreams) {
            if (posix_spawn_file_actions_addopen(actions.get(), stream.fd, kNullDevice,
                                                 stream.openFlags, 0) != 0) {
                return false;
            }
        }
    }
    return true;
}

// The program's name and arguments as posix_spawn takes them; they point into `process`.
std::vector<char*> ArgumentVector(const ProgramStart& process) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(process.program.c_str()));
    for (const std::string& argument : process.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

int Spawn(pid_t& child, const ProgramStart& process, FileActions& actions,
          std::vector<char*>& argv) {
    return process.searchPath
               ? posix_spawnp(&child, argv[0], actions.get(), nullptr, argv.data(), environ)
               : posix_spawn(&child, argv[0], actions.get(), nullptr, argv.data(), environ);
}

// The child's wait status; none when waiting failed.
std::optional<int> WaitStatus(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
    return status;
}

}  // namespace

bool StartDetached(const ProgramStart& process) {
    // Everything the intermediate child needs is prepared here: after fork in a program with
    // threads it only spawns and exits.
    std::vector<char*> argv = ArgumentVector(process);
    FileActions actions;
    if (!PrepareFileActions(process, actions)) {
        return false;
    }

    const pid_t intermediate = fork();
    if (intermediate < 0) {
        return false;
    }
    if (intermediate == 0) {
        pid_t program = 0;
        _exit(Spawn(program, process, actions, argv) == 0 ? 0 : 1);
    }
    const std::optional<int> status = WaitStatus(intermediate);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::optional<int> RunToEnd(const ProgramStart& process) {
    std::vector<char*> argv = ArgumentVector(process);
    FileActions actions;
    if (!PrepareFileActions(process, actions)) {
        return std::nullopt;
    }
    // glibc's posix_spawn reports a failed working-folder change or exec as its result.
    pid_t program = 0;
    if (Spawn(program, process, actions, argv) != 0) {
        return std::nullopt;
    }
    const std::optional<int> status = WaitStatus(program);
    if (!status || !WIFEXITED(*status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(*status);
}

}  // namespace lorvane::platform
