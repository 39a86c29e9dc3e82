// SPDX-License-Identifier: Apache-2.0
// Test helpers for the busy-port cases: another process that holds a port (the port_holder
// program), and re-running this test program as the user "nobody", because root is not stopped by
// another holder's TIOCEXCL while a normal user is.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace lorvane::platform::testing {

// A port_holder process holding `devicePath` ("open", "flock", "exclusive" or "lock") until
// destroyed.
class PortHolder {
  public:
    PortHolder(const std::string& devicePath, const char* how) {
        int toHolder[2];
        int fromHolder[2];
        if (pipe2(toHolder, O_CLOEXEC) != 0) {
            return;
        }
        if (pipe2(fromHolder, O_CLOEXEC) != 0) {
            close(toHolder[0]);
            close(toHolder[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toHolder[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromHolder[1], STDOUT_FILENO);
        const char* argv[] = {PORT_HOLDER, devicePath.c_str(), how, nullptr};
        const bool started = posix_spawn(&pid, PORT_HOLDER, &actions, nullptr,
                                         const_cast<char**>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(toHolder[0]);
        close(fromHolder[1]);
        release = toHolder[1];
        char answer[8] = {};
        ready = started && read(fromHolder[0], answer, sizeof answer - 1) > 0 &&
                std::string(answer) == "ready\n";
        close(fromHolder[0]);
    }
    ~PortHolder() {
        close(release);
        if (pid > 0) {
            waitpid(pid, nullptr, 0);
        }
    }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    bool ready = false;

  private:
    pid_t pid = -1;
    int release = -1;
};

struct NobodyRun {
    bool ran = false;  // false: this machine cannot run the program as "nobody"
    std::string why;   // when it did not run
    bool passed = false;
};

// Runs this test program with `filter` as the user "nobody", with `environment` set (and the
// names in `unset` removed) for it. Call as root.
inline NobodyRun RunAsNobody(const std::string& filter,
                             const std::vector<std::pair<std::string, std::string>>& environment,
                             const std::vector<std::string>& unset) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        return {false, "there is no user \"nobody\"", false};
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    std::string self(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) {
        return {false, "cannot find the test program", false};
    }
    self.resize(static_cast<std::size_t>(length));
    const std::string filterArgument = "--gtest_filter=" + filter;
    const char* argv[] = {self.c_str(), filterArgument.c_str(), nullptr};

    const pid_t child = fork();
    if (child < 0) {
        return {false, "fork failed", false};
    }
    if (child == 0) {
        for (const auto& [name, value] : environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        for (const std::string& name : unset) {
            unsetenv(name.c_str());
        }
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
            _exit(126);
        }
        execv(self.c_str(), const_cast<char**>(argv));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return {true, "", false};
    }
    if (WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127) {
        return {false,
                "cannot start the test program as \"nobody\" (its folder may not be reachable for "
                "that user)",
                false};
    }
    return {true, "", WEXITSTATUS(status) == 0};
}

}  // namespace lorvane::platform::testing
