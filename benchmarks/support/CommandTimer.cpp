// SPDX-License-Identifier: Apache-2.0
// lorvane-command-timer RUNS FIGURE [ARGUMENTS...] --floor FLOOR [ARGUMENTS...]
//
// Runs the figure's command and its floor's once each to warm the caches, then RUNS pairs, the
// figure and the floor one after the other (A B A B ...), their output thrown away, so that a
// drift of the machine (another program's build, the disk's write-back) falls on both alike. It
// prints one line:
//   FIGURE_MS FIGURE_KB FIGURE_CPU_MS FLOOR_MS FLOOR_KB FLOOR_CPU_MS RATIO CPU_RATIO
// the median wall times in milliseconds, the largest peak resident memory of any run in
// kilobytes, the median processor times (user and system) in milliseconds, and the median of the
// pairs' ratios (figure over floor) in wall and in processor time. The processor time shows what
// a program itself costs on a machine busy with other work. Ends with status 1, printing nothing
// on standard output, when a run does not end with status 0: the time of a failing command is no
// figure.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

extern char** environ;

namespace {

struct RunResult {
    double milliseconds = 0;
    long peakKilobytes = 0;
    double processorMilliseconds = 0;
};

// The runs of one command.
struct Runs {
    std::vector<double> milliseconds;
    std::vector<double> processorMilliseconds;
    long peakKilobytes = 0;

    void Add(const RunResult& run) {
        milliseconds.push_back(run.milliseconds);
        processorMilliseconds.push_back(run.processorMilliseconds);
        peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
    }
};

double Milliseconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The ratio of each pair, figure over floor.
std::vector<double> PairRatios(const std::vector<double>& figure,
                               const std::vector<double>& floor) {
    std::vector<double> ratios;
    for (std::size_t pair = 0; pair < figure.size(); ++pair)
        ratios.push_back(floor[pair] > 0 ? figure[pair] / floor[pair] : 0);
    return ratios;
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
    // The figure's command runs from argv[2] up to "--floor", the floor's after it.
    char** separator = std::find_if(
        argv + 2, argv + argc, [](const char* word) { return std::strcmp(word, "--floor") == 0; });
    if (argc < 5 || std::atoi(argv[1]) < 1 || separator == argv + 2 ||
        separator >= argv + argc - 1) {
        std::fprintf(stderr,
                     "usage: lorvane-command-timer RUNS FIGURE [ARGUMENTS...] --floor "
                     "FLOOR [ARGUMENTS...]\n");
        return 2;
    }
    const int pairs = std::atoi(argv[1]);
    char** figureCommand = argv + 2;
    char** floorCommand = separator + 1;
    *separator = nullptr;  // ends the figure's argument list

    if (!RunOnce(figureCommand) || !RunOnce(floorCommand))
        return 1;
    Runs figure;
    Runs floor;
    for (int pair = 0; pair < pairs; ++pair) {
        const std::optional<RunResult> own = RunOnce(figureCommand);
        if (!own)
            return 1;
        const std::optional<RunResult> base = RunOnce(floorCommand);
        if (!base)
            return 1;
        figure.Add(*own);
        floor.Add(*base);
    }
    std::printf("%.3f %ld %.3f %.3f %ld %.3f %.3f %.3f\n", Median(figure.milliseconds),
                figure.peakKilobytes, Median(figure.processorMilliseconds),
                Median(floor.milliseconds), floor.peakKilobytes,
                Median(floor.processorMilliseconds),
                Median(PairRatios(figure.milliseconds, floor.milliseconds)),
                Median(PairRatios(figure.processorMilliseconds, floor.processorMilliseconds)));
    return 0;
}
