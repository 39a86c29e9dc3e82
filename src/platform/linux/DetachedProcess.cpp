// SPDX-License-Identifier: Apache-2.0
// Detached process start (see DetachedProcess.h).
//
// A short-lived intermediate child spawns the program and exits at once; this process reaps the
// intermediate, and the program, now an orphan, is reaped by init. So nothing is waited for beyond
// the spawn, and no zombie of ours stays behind however long the program runs.
#include "platform/linux/DetachedProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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

bool PrepareFileActions(const DetachedProcess& process, FileActions& actions) {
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

}  // namespace

bool StartDetached(const DetachedProcess& process) {
    // Everything the intermediate child needs is prepared here: after fork in a program with
    // threads it only spawns and exits.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(process.program.c_str()));
    for (const std::string& argument : process.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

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
        const int result =
            process.searchPath
                ? posix_spawnp(&program, argv[0], actions.get(), nullptr, argv.data(), environ)
                : posix_spawn(&program, argv[0], actions.get(), nullptr, argv.data(), environ);
        _exit(result == 0 ? 0 : 1);
    }

    int status = 0;
    while (waitpid(intermediate, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace lorvane::platform
