// SPDX-License-Identifier: Apache-2.0
// lorvane-command-timer RUNS PROGRAM [ARGUMENTS...]
//
// Runs the program once to warm the caches, then RUNS times, its output thrown away, and prints
// one line: the median wall time in milliseconds, the largest peak resident memory of any run in
// kilobytes and the median processor time (user and system) in milliseconds ("12.345 6789 9.876").
// The processor time shows what the program itself costs on a machine busy with other work. Ends
// with status 1, printing nothing on standard output, when a run does not end with status 0: the
// time of a failing command is no figure.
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
    double processorMilliseconds = 0;
};

double Milliseconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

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
                     usage.ru_maxrss, Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime)};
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
    std::vector<double> processorTimes;
    long peak = 0;
    for (int run = 0; run < runs; ++run) {
        const std::optional<RunResult> result = RunOnce(command);
        if (!result)
            return 1;
        times.push_back(result->milliseconds);
        processorTimes.push_back(result->processorMilliseconds);
        peak = std::max(peak, result->peakKilobytes);
    }
    std::printf("%.3f %ld %.3f\n", Median(times), peak, Median(processorTimes));
    return 0;
}
