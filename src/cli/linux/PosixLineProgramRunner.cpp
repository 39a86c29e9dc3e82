// SPDX-License-Identifier: Apache-2.0
// The line program over posix_spawnp and waitpid (see LineProgramRunner.h).
#include "cli/LineProgramRunner.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "core/text/FormattedText.h"

// Runs an external program and tells the result as text: an empty string for success or an empty
// command, otherwise a message that starts with the program's name. The argument and environment
// arrays hold pointers into strings that must live until the spawn returns. The child is then
// polled until it ends or the deadline has it killed.
extern char** environ;

namespace lorvane::cli {

namespace {

constexpr std::chrono::milliseconds kPollInterval{10};

}  // namespace

std::string RunLineProgram(const LineProgram& program,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           std::chrono::milliseconds limit) {
    if (program.empty())
        return {};
    const std::string& name = program.front();
    std::vector<char*> arguments;
    for (const std::string& argument : program)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // The station's environment, with the unit's variables in place of any of the same name.
    std::vector<std::string> assignments;
    for (const auto& [variable, value] : environment)
        assignments.push_back(variable + "=" + value);
    // Pointers are taken only once assignments is full: a growing vector moves its strings, which
    // could leave earlier pointers dangling.
    std::vector<char*> variables;
    for (std::string& assignment : assignments)
        variables.push_back(assignment.data());
    for (char** inherited = environ; *inherited != nullptr; ++inherited) {
        bool replaced = false;
        // The name must match and be followed at once by '='. With a unit variable PORT, the
        // inherited PORT=1 is dropped, while PORTS=1 has 'S' at index 4 and stays.
        for (const auto& [variable, value] : environment)
            replaced =
                replaced || (std::strncmp(*inherited, variable.c_str(), variable.size()) == 0 &&
                             (*inherited)[variable.size()] == '=');
        if (!replaced)
            variables.push_back(*inherited);
    }
    variables.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to the station's standard error, which keeps it out of the
    // station's own output.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t child = -1;
    const int spawned =
        posix_spawnp(&child, name.c_str(), &actions, nullptr, arguments.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the text comes from that and not from
    // errno.
    if (spawned != 0)
        return name + ": cannot start: " + std::strerror(spawned);

    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR)
            return name + ": " + std::strerror(errno);
        // Tested after waitpid, so a child found ended is judged by its status even past the
        // deadline. The message drops fractions: a limit of 1500 ms reads as 1 s.
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return FormattedText(
                "%s: did not end within %lld s", name.c_str(),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    if (WIFEXITED(status))
        return FormattedText("%s: exit status %d", name.c_str(), WEXITSTATUS(status));
    return FormattedText("%s: ended by signal %d", name.c_str(), WTERMSIG(status));
}

}  // namespace lorvane::cli
