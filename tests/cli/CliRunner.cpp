// SPDX-License-Identifier: Apache-2.0
// Running lorvane-cli with fork and exec.
#include "CliRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lorvane::cli::test {

namespace fs = std::filesystem;

// Starts programs as child processes and collects what they print through files rather than pipes,
// so a long output cannot block a child while the parent waits for it. StartProgram only forks and
// executes; RunProgram waits and reads the files back, while BackgroundProgram keeps the process
// id so that a test can signal the child. The bench fixture builds on this: SetUp sets the
// environment that children inherit, and RunOnBench puts the bench option in front. An unreadable
// file reads as empty.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json CliRun::Json() const {
    return nlohmann::json::parse(out, nullptr, false);
}

pid_t StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& outFile, const std::filesystem::path& errFile) {
    std::string programText = program.string();
    // execv takes pointers to writable text, so argv points into these copies, which must outlive
    // it. Everything is built before fork, leaving the child only system calls to make.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv{programText.data()};
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // One shared descriptor means one file position, so the two streams follow each other
        // instead of overwriting each other.
        const int err =
            errFile == outFile ? out : open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(127);
        // execv returns only on failure. _exit then ends the child without running the test
        // process's exit handlers or flushing its copied buffers.
        execv(programText.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

CliRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& scratch) {
    const std::filesystem::path outFile = scratch / "stdout";
    const std::filesystem::path errFile = scratch / "stderr";
    CliRun run;
    const pid_t child = StartProgram(program, arguments, outFile, errFile);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return run;
    // A child ended by a signal gives -1, as does one that never started.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(outFile);
    run.err = ReadFile(errFile);
    return run;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-cli-XXXXXX").string();
    // mkdtemp replaces the X's in place. On failure the path stays empty, which SetUp asserts
    // against and the destructor skips.
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    if (!path_.empty())
        std::filesystem::remove_all(path_, error);
}

void CliBenchTest::SetUp() {
    setenv("LC_ALL", "C.UTF-8", 1);
    ASSERT_FALSE(scratch_.Path().empty());
    // The history of writes goes to the test's folder, never the user's.
    setenv("XDG_STATE_HOME", (scratch_.Path() / "state").c_str(), 1);
}

void CliBenchTest::CopyTemplateBench() const {
    std::filesystem::copy(LORVANE_BENCH_TEMPLATE, Bench(),
                          std::filesystem::copy_options::recursive);
}

std::vector<std::string> CliBenchTest::WithBench(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"--bench", Bench().string()});
    return arguments;
}

CliRun CliBenchTest::RunOnBench(std::vector<std::string> arguments, const fs::path& program,
                                const fs::path& output) const {
    return RunProgram(program, WithBench(std::move(arguments)),
                      output.empty() ? Scratch() : output);
}

BackgroundProgram::BackgroundProgram(const fs::path& program,
                                     const std::vector<std::string>& arguments,
                                     const fs::path& outFile)
    : pid_(StartProgram(program, arguments, outFile, outFile)) {}

BackgroundProgram::~BackgroundProgram() {
    if (pid_ > 0) {
        // Killing alone would leave a zombie; Wait collects it.
        kill(pid_, SIGKILL);
        Wait();
    }
}

void BackgroundProgram::Signal(int signal) const {
    if (pid_ > 0)
        kill(pid_, signal);
}

int BackgroundProgram::Wait() {
    // Once the child is collected its id may be reused, so it is forgotten here. A later Signal
    // does nothing, and a later Wait answers from the stored status.
    if (pid_ > 0 && waitpid(pid_, &status_, 0) == pid_)
        pid_ = -1;
    if (WIFEXITED(status_))
        return WEXITSTATUS(status_);
    return WIFSIGNALED(status_) ? -WTERMSIG(status_) : -1;
}

}  // namespace lorvane::cli::test
