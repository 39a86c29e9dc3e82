// lorvane-command-timer RUNS PROGRAM [ARGUMENTS...]
//
// Runs the program once to warm the caches, then RUNS times, its output thrown away, and prints
// one line: the median wall time in milliseconds and the largest peak resident memory of any run in
// kilobytes ("12.345 6789"). Ends with status 1, printing nothing on standard output, when a run
// does not end with status 0: the time of a failing command is no figure.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

extern char** environ;

namespace {

struct RunResult {
    double milliseconds = 0;
    long peakKilobytes = 0;
};

std::optional<RunResult> RunOnce(char** command) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, command[0], &actions, nullptr, command, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "lorvane-command-timer: cannot start %s\n", command[0]);
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return std::nullopt;
    const auto stop = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "lorvane-command-timer: %s did not end with status 0\n", command[0]);
        return std::nullopt;
    }
    return RunResult{std::chrono::duration<double, std::milli>(stop - start).count(),
                     usage.ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: lorvane-command-timer RUNS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    char** command = argv + 2;
    if (!RunOnce(command))
        return 1;
    std::vector<double> times;
    long peak = 0;
    for (int run = 0; run < runs; ++run) {
        const std::optional<RunResult> result = RunOnce(command);
        if (!result)
            return 1;
        times.push_back(result->milliseconds);
        peak = std::max(peak, result->peakKilobytes);
    }
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    const double median =
        times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    std::printf("%.3f %ld\n", median, peak);
    return 0;
}
